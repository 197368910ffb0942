#include "lua_normal/LuaBuffer.h"

#include "lua_normal/QnLittleEndian.h"
#include "stage/base/Assert.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <lua.hpp>
#include <type_traits>

namespace {
const char* const kBufferMetatable = "__LUA_BUFFER_METATABLE";

// The datum: a 32-bit length, then the bytes.
struct BufferDatum {
    int32_t length;
    unsigned char bytes[1];
};

const BufferDatum* checkBuffer(lua_State* L) {
    return static_cast<const BufferDatum*>(luaL_checkudata(L, 1, kBufferMetatable));
}

// The element index of argument 2 when it names one of count elements, else -1.
// Compared as a double so that huge or NaN indices cannot overflow an integer.
int64_t elementIndex(lua_State* L, int count) {
    double index = std::trunc(lua_tonumber(L, 2));
    if (!(index >= 0 && index < count))
        return -1;
    return static_cast<int64_t>(index);
}

// The element of type T (Width bytes) at the index of argument 2, or nil.
template <typename T, int Width> int getElement(lua_State* L) {
    const BufferDatum* buffer = checkBuffer(L);
    int64_t i = elementIndex(L, buffer->length / Width);
    if (i < 0) {
        lua_pushnil(L);
        return 1;
    }
    auto bits =
        static_cast<std::make_unsigned_t<T>>(qnReadLittleEndian(buffer->bytes + Width * i, Width));
    lua_pushinteger(L, static_cast<T>(bits));
    return 1;
}

int getLength(lua_State* L) {
    lua_pushinteger(L, checkBuffer(L)->length);
    return 1;
}
} // namespace

void lua_initbuffer(lua_State* L) {
    static const luaL_Reg methods[] = {{"getInt", getElement<int32_t, 4>},
                                       {"getShort", getElement<int16_t, 2>},
                                       {"getByte", getElement<uint8_t, 1>},
                                       {"getLength", getLength},
                                       {nullptr, nullptr}};
    luaL_newmetatable(L, kBufferMetatable);
    luaL_register(L, nullptr, methods);
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
}

void lua_pushbuffer(lua_State* L, const void* bytes, int n) {
    STAGE_ASSERT(n >= 0 && (bytes || n == 0), "buffer bytes missing!");
    auto* buffer = static_cast<BufferDatum*>(
        lua_newuserdata(L, offsetof(BufferDatum, bytes) + static_cast<size_t>(n)));
    buffer->length = n;
    if (n > 0)
        std::memcpy(buffer->bytes, bytes, static_cast<size_t>(n));
    luaL_getmetatable(L, kBufferMetatable);
    STAGE_ASSERT(lua_istable(L, -1), "buffer type not installed!");
    lua_setmetatable(L, -2);
}
