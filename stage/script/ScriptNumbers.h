#pragma once
// Script numbers as the engine's integer types. A C++ cast of a double that is NaN, an
// infinity or outside the target type's range is undefined, and scripts pass all of
// them; every binding converts through here instead. The number is truncated toward
// zero and saturated to the type's range; NaN gives 0.
#include <cmath>
#include <limits>
#include <lua.hpp>
#include <tolua++.h>
#include <type_traits>

namespace stage {

template <typename T> T saturatedInteger(double x) {
    static_assert(std::is_integral<T>::value, "an integer type");
    using Limits = std::numeric_limits<T>;
    // Both bounds are exact as doubles: the lowest value is 0 or a negative power of
    // two, and the one above the highest is a power of two.
    constexpr double lowest = static_cast<double>(Limits::min());
    constexpr double aboveHighest = static_cast<double>(Limits::max() / 2 + 1) * 2.0;
    if (std::isnan(x))
        return 0;
    if (x <= lowest)
        return Limits::min();
    if (x >= aboveHighest)
        return Limits::max();
    return static_cast<T>(x);
}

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
