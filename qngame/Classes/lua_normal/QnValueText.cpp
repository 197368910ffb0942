/*
 * Chooses the text by the value's type and leaves the stack unchanged; types without readable
 * content go through addressText.
 */
#include "lua_normal/QnValueText.h"

#include <cinttypes>
#include <cstdio>
#include <lua.hpp>

namespace {

std::string addressText(const char* prefix, const void* address) {
    char text[64];
    // Eight digits are a minimum, so a longer 64-bit address is still printed whole.
    snprintf(text, sizeof text, "%s0x%08" PRIxPTR, prefix, reinterpret_cast<uintptr_t>(address));
    return text;
}

} // namespace

std::string QnValueText(lua_State* L, int index) {
    switch (lua_type(L, index)) {
    case LUA_TNIL:
        return "nil";
    case LUA_TBOOLEAN:
        return lua_toboolean(L, index) ? "true" : "false";
    case LUA_TNUMBER: {
        char text[64];
        // Calling lua_tolstring here would turn the number in the stack slot itself into a string.
        snprintf(text, sizeof text, "%.14g", lua_tonumber(L, index));
        return text;
    }
    case LUA_TSTRING: {
        size_t length = 0;
        const char* s = lua_tolstring(L, index, &length);
        // The explicit length keeps zero bytes inside the string.
        return std::string(s, length);
    }
    case LUA_TTABLE:
        return addressText("table:", lua_topointer(L, index));
    case LUA_TFUNCTION:
        return addressText("function:", lua_topointer(L, index));
    case LUA_TTHREAD:
        return addressText("thread:", lua_topointer(L, index));
    case LUA_TLIGHTUSERDATA:
        return addressText("userdata:", lua_touserdata(L, index));
    case LUA_TUSERDATA: {
        // The binding's user data hold the native pointer in their first word.
        void* datum = lua_touserdata(L, index);
        // A block smaller than a pointer has no full first word to read, so its own address stands
        // in.
        void* native = lua_objlen(L, index) >= sizeof(void*) ? *static_cast<void**>(datum) : datum;
        return addressText("userdata:", native);
    }
    default:
        return luaL_typename(L, index);
    }
}
