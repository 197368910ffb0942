#pragma once
// The binding library's own script table "tolua". Most of its functions let a script
// break what the binding relies on: reinterpret any datum as any type ("cast"), hand an
// engine object to the collector ("takeownership"), rewire the class chain ("inherit"),
// or reach a datum's peer table unchecked. Only the functions that read a value's type
// stay; the script API's "cast" is the checked down-cast.
struct lua_State;

namespace stage {

void trimBindingLibrary(lua_State* L);

} // namespace stage
