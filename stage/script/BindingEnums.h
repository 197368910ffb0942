#pragma once
// The binding's check of an enumeration argument: a script's number is taken only when
// it is one of the enumeration's values, so that no other value reaches the engine as
// that type.
#include <initializer_list>
#include <lua.hpp>
#include <tolua++.h>

namespace stage {

// Otherwise the binding's error record names the argument.
inline bool isEnumValue(lua_State* L, int index, std::initializer_list<int> values,
                        tolua_Error* error) {
    lua_Number n = lua_tonumber(L, index);
    for (int value : values)
        if (n == value)
            return true;
    error->index = index;
    error->array = 0;
    error->type = "value of the enumeration";
    return false;
}

} // namespace stage
