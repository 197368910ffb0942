#pragma once
// The binding's event functions ("__index", "__gc", the operators, ... of every bound
// type) guarded against scripts: a script reaches them as plain fields of the class
// tables and can call them with any values, while they expect what the interpreter
// passes. Guarded, each takes exactly its event's arguments, the first of them an
// object of a bound type or a class table; "__gc" takes only an object and disarms it
// after collecting, and a type's ".collector" frees only a value the script owns, once;
// so a second call, or the collector after a script's call, frees nothing twice. A
// script calling "__gc" on an object that the script does not own (an engine object,
// kept by its reference count) changes nothing: the object lives on as long as the
// engine holds it, its datum with it, and the datum is disarmed when the object dies. The
// field accessors (".get", ".set") take only an object of their type.
struct lua_State;

namespace stage {

// Whether the value at index is the class table (metatable) of a bound type.
bool isBindingClassTable(lua_State* L, int index);

// Guards the events of every type the binding has registered so far.
void guardBindingEvents(lua_State* L);

} // namespace stage
