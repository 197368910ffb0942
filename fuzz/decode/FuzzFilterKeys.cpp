// "filterKeys" over arbitrary bytes with the real keyword list linked in.
#include "FuzzLuaState.h"
#include "lua_normal/LuaTextFunctions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lua_State* L = fuzzLuaState();
    lua_pushlstring(L, reinterpret_cast<const char*>(data), size);
    fuzzCall(L, QnLuaFilterKeys, 1);
    return 0;
}
