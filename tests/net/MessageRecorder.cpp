/*
 * Stands in for the scripts' message handler and copies each delivery into a list that tests read.
 * install puts the native function into a Lua state, and handle then runs inside the delivery
 * call.
 */
#include "MessageRecorder.h"

#include <cstring>

namespace {
std::vector<unsigned char> blockBytes(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    return std::vector<unsigned char>(bytes, bytes + size);
}
} // namespace

void MessageRecorder::install(lua_State* L) {
    lua_pushcfunction(L, &MessageRecorder::handle);
    lua_setglobal(L, "QnMessageHandle");
}

std::vector<DeliveredMessage>& MessageRecorder::messages() {
    // One list serves the whole process, whichever Lua state delivered.
    static std::vector<DeliveredMessage> delivered;
    return delivered;
}

int MessageRecorder::handle(lua_State* L) {
    DeliveredMessage message;
    message.argumentCount = lua_gettop(L);
    // The message number is the last argument in both forms, alone or after header and body, so
    // the argument count is its index.
    message.msg = static_cast<int>(lua_tointeger(L, message.argumentCount));
    if (message.argumentCount == 3) {
        // A byte buffer is a 32-bit length followed by the bytes.
        lua_getmetatable(L, 1);
        lua_getfield(L, LUA_REGISTRYINDEX, "__LUA_BUFFER_METATABLE");
        message.headerIsBuffer = lua_type(L, 1) == LUA_TUSERDATA && lua_rawequal(L, -1, -2);
        lua_pop(L, 2);
        if (message.headerIsBuffer) {
            const char* buffer = static_cast<const char*>(lua_touserdata(L, 1));
            int n = 0;
            std::memcpy(&n, buffer, sizeof(n));
            message.header = blockBytes(buffer + sizeof(n), static_cast<size_t>(n));
        }
        message.bodyIsPlainBlock = lua_type(L, 2) == LUA_TUSERDATA && !lua_getmetatable(L, 2);
        if (message.bodyIsPlainBlock)
            message.body = blockBytes(lua_touserdata(L, 2), lua_objlen(L, 2));
    }
    messages().push_back(message);
    return 0;
}
