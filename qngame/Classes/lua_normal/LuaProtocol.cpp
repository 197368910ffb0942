/*
 * Turns message bodies held in Lua user data into script values, either a decoded table or a
 * string. Both entry points get their bytes and length through blockAt, so the rule about which
 * data is readable stands in one place. The length travels with the pointer to every later read.
 */
#include "lua_normal/LuaProtocol.h"

#include "lua_normal/QnProtocolDecoder.h"
#include "stage/platform/Log.h"
#include "stage/script/ScriptNumbers.h"

#include <cstring>
#include <lua.hpp>

namespace {
const char* const kTag = "QN_PROTOCOL";

// The bytes of a full user datum at index; a light user datum has no known length and
// cannot be read safely.
const unsigned char* blockAt(lua_State* L, int index, size_t* length, const char* function) {
    if (lua_type(L, index) == LUA_TLIGHTUSERDATA) {
        stage::logPrint(stage::LOG_WARN, kTag, "%s: a light user datum has no length", function);
        return nullptr;
    }
    // Other types, nil and missing arguments are refused without a log line.
    if (lua_type(L, index) != LUA_TUSERDATA)
        return nullptr;
    *length = lua_objlen(L, index);
    return static_cast<const unsigned char*>(lua_touserdata(L, index));
}
} // namespace

int QnLuaProtocolParse(lua_State* L) {
    int cls = stage::scriptInteger<int>(L, 1);
    size_t length = 0;
    const unsigned char* body = blockAt(L, 2, &length, "QnProtocolParse");
    // Class -1 returns nothing silently, while other classes outside the range are logged.
    if (cls == -1 || !body)
        return 0;
    if (cls < 0 || cls >= kQnProtocolClassCount) {
        stage::logPrint(stage::LOG_WARN, kTag, "QnProtocolParse: no message class %d", cls);
        return 0;
    }
    // Built on the first call and shared by later ones.
    static const QnProtocolDecoder decoder;
    bool complete;
    decoder.decode(L, cls, body, length, &complete);
    // A truncated body is only logged; the value left by the decoder is still returned.
    if (!complete)
        stage::logPrint(stage::LOG_WARN, kTag,
                        "QnProtocolParse: class %d describes more than the %zu bytes of its body",
                        cls, length);
    return 1;
}

int QnLuaProtocolBuffCharset(lua_State* L) {
    size_t length = 0;
    const char* body =
        reinterpret_cast<const char*>(blockAt(L, 1, &length, "QnProtocolBuffCharset"));
    if (!body) {
        lua_pushnil(L);
        return 1;
    }
    // The search is bounded by the block, so a body without a zero is taken whole: "ab", zero,
    // "cd" gives "ab", and "abcd" gives "abcd".
    const void* zero = std::memchr(body, 0, length);
    lua_pushlstring(L, body,
                    zero ? static_cast<size_t>(static_cast<const char*>(zero) - body) : length);
    return 1;
}
