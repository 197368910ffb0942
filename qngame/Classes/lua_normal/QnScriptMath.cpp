// "math" additions: rounding, distances, signs, bits and digits.
#include "lua_normal/LuaNormalUtility.h"

#include "lua_normal/QnScriptNumbers.h"

#include <cmath>
#include <lua.hpp>

int qn_lua_math_round(lua_State* L) {
    double x = lua_tonumber(L, 1);
    // Adding the half away from zero makes ties symmetric: 2.5 becomes 3.0 and -2.5 becomes -3.0
    // before truncation.
    lua_pushinteger(L, qnTruncate32(x >= 0 ? x + 0.5 : x - 0.5));
    return 1;
}

int qn_lua_math_chord(lua_State* L) {
    double a = lua_tonumber(L, 1), b = lua_tonumber(L, 2);
    lua_pushnumber(L, std::sqrt(a * a + b * b));
    return 1;
}

int qn_lua_math_distance(lua_State* L) {
    double dx = lua_tonumber(L, 1) - lua_tonumber(L, 3);
    double dy = lua_tonumber(L, 2) - lua_tonumber(L, 4);
    lua_pushnumber(L, std::sqrt(dx * dx + dy * dy));
    return 1;
}

int qn_lua_math_toint(lua_State* L) {
    // Stays a double, so the result is not limited to 32 bits; -2.7 gives -2.
    lua_pushnumber(L, std::trunc(lua_tonumber(L, 1)));
    return 1;
}

int qn_lua_math_unit(lua_State* L) {
    int32_t n = qnTruncate32(lua_tonumber(L, 1));
    lua_pushinteger(L, (n > 0) - (n < 0));
    return 1;
}

int qn_lua_math_bitcheck(lua_State* L) {
    uint32_t n = static_cast<uint32_t>(qnTruncate32(lua_tonumber(L, 1)));
    lua_createtable(L, 32, 0);
    for (int i = 0; i < 32; ++i) {
        // Bit 0 lands at index 1, so 5 gives true, false, true and then 29 times false.
        lua_pushboolean(L, (n >> i) & 1);
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

int qn_lua_math_digits(lua_State* L) {
    // Held in 64 bits so that negating -2147483648 cannot overflow.
    int64_t n = qnTruncate32(lua_tonumber(L, 1));
    n = n < 0 ? -n : n;
    lua_createtable(L, 10, 0);
    int i = 1;
    // Runs at least once, so 0 gives one digit. The lowest digit comes first: 305 gives 5, 0, 3.
    do {
        lua_pushinteger(L, static_cast<lua_Integer>(n % 10));
        lua_rawseti(L, -2, i++);
        n /= 10;
    } while (n > 0);
    return 1;
}
