// "encode_var", "decode_var", "encode_str", "decode_str".
#include "lua_normal/LuaNormalCore.h"
#include "lua_normal/QnValueScramble.h"

#include <cstring>
#include <lua.hpp>
#include <vector>

namespace {

using NumberScramble = uint64_t (*)(uint64_t);
using BytesScramble = void (*)(unsigned char*, size_t);

// Shared body of the encode and decode pairs: the type of argument 1 picks the function, and the
// result has the same type. Without an argument nothing is returned.
int scrambleVar(lua_State* L, NumberScramble number, BytesScramble bytes) {
    if (lua_gettop(L) < 1)
        return 0;
    // The exact type is tested because lua_isnumber would also accept a string such as "12", which
    // must be treated as bytes.
    int type = lua_type(L, 1);
    if (type == LUA_TNUMBER) {
        double value = lua_tonumber(L, 1);
        uint64_t bits;
        // The scramble works on the 64 bits of the double, not on its numeric value, so they are
        // copied over unchanged.
        memcpy(&bits, &value, sizeof bits);
        bits = number(bits);
        memcpy(&value, &bits, sizeof value);
        lua_pushnumber(L, value);
    } else if (type == LUA_TSTRING) {
        size_t length = 0;
        const char* s = lua_tolstring(L, 1, &length);
        // Lua strings must not be modified in place, so the bytes are changed in a copy; its
        // explicit length keeps embedded zeros.
        std::vector<unsigned char> data(s, s + length);
        bytes(data.data(), data.size());
        lua_pushlstring(L, reinterpret_cast<const char*>(data.data()), data.size());
    } else {
        // Other types, nil included, pass through unchanged.
        lua_pushvalue(L, 1);
    }
    return 1;
}

} // namespace

int qn_lua_encode_var(lua_State* L) {
    return scrambleVar(L, QnEncodeVarNumber, QnEncodeVarBytes);
}

int qn_lua_decode_var(lua_State* L) {
    return scrambleVar(L, QnDecodeVarNumber, QnDecodeVarBytes);
}

// Unlike encode_var, this raises a script error for anything but a string or number, and reads the
// input only up to its first zero byte.
int qn_lua_encode_str(lua_State* L) {
    std::string out = QnEncodeStr(luaL_checkstring(L, 1));
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

int qn_lua_decode_str(lua_State* L) {
    std::string out = QnDecodeStr(luaL_checkstring(L, 1));
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}
