// The message decoder over arbitrary bodies: the first byte picks the class.
#include "FuzzLuaState.h"
#include "lua_normal/LuaProtocol.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    lua_State* L = fuzzLuaState();
    lua_pushinteger(L, data[0] % 36 - 1); // -1 and 34 are refused, the rest decoded
    void* body = lua_newuserdata(L, size - 1);
    std::memcpy(body, data + 1, size - 1);
    fuzzCall(L, QnLuaProtocolParse, 2);
    body = lua_newuserdata(L, size - 1);
    std::memcpy(body, data + 1, size - 1);
    fuzzCall(L, QnLuaProtocolBuffCharset, 1);
    return 0;
}
