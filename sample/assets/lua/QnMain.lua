-- Placeholder until the engine bindings land.
print("QnMain")
