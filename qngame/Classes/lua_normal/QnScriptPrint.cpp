// "print": one log line of all arguments, each followed by four spaces.
#include "lua_normal/LuaNormalCore.h"
#include "lua_normal/QnConfig.h"
#include "lua_normal/QnValueText.h"

#include "stage/platform/Log.h"

#include <lua.hpp>

int qn_lua_print(lua_State* L) {
    if (!getConfigBoolean(L, "QN_LUA_LOG_PRINT", true))
        return 0;
    std::string line;
    int n = lua_gettop(L);
    for (int i = 1; i <= n; ++i) {
        line += QnValueText(L, i);
        line += "    ";
    }
    stage::logPrint(stage::LOG_DEBUG, "lua", "%s", line.c_str());
    return 0;
}
