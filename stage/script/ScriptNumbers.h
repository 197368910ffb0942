#pragma once
// Script numbers as the engine's integer types. A C++ cast of a double that is NaN, an
// infinity or outside the target type's range is undefined, and scripts pass all of
// them; every binding converts through here instead, saturating (base/SaturatedCast.h).
#include "stage/base/SaturatedCast.h"

#include <lua.hpp>
#include <tolua++.h>
#include <type_traits>

namespace stage {

// The script's number at index as T (not a number: 0).
template <typename T> T scriptInteger(lua_State* L, int index) {
    return saturatedInteger<T>(lua_tonumber(L, index));
}

// The generated binding reads every integer argument through these (the generator maps
// the integer types to them): the value read converts to whichever integer type the
// argument is declared with.
struct ScriptInteger {
    double value;
    template <typename T, typename = std::enable_if_t<std::is_integral<T>::value>>
    operator T() const {
        return saturatedInteger<T>(value);
    }
};

inline ScriptInteger tolua_tointeger(lua_State* L, int index, double def) {
    return {tolua_tonumber(L, index, def)};
}

inline int tolua_isinteger(lua_State* L, int index, int def, tolua_Error* error) {
    return tolua_isnumber(L, index, def, error);
}

inline void tolua_pushinteger(lua_State* L, lua_Number value) {
    tolua_pushnumber(L, value);
}

} // namespace stage
