-- Shipped as scrambled bytecode by the build.
Compiled = {}
declareClass(Compiled)
return "compiled", 2
