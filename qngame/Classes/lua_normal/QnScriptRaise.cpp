// "raise": the scripts' error report. Logs the message with a traceback, appends it to
// the error log and can show it in a message box. Never raises.
#include "lua_normal/LuaNormalCore.h"
#include "lua_normal/QnConfig.h"
#include "lua_normal/QnErrorLog.h"
#include "lua_normal/QnValueText.h"

#include "stage/platform/Log.h"
#include "stage/platform/MessageBox.h"

#include <cstdio>
#include <cstring>
#include <lua.hpp>
#include <string>

namespace {

const char* orUnknown(const char* text) {
    return text && *text ? text : "unknown";
}

// The part of a chunk's source from its script folder on.
const char* shortSource(const char* source) {
    if (!source)
        return "unknown";
    if (const char* p = strstr(source, "lua/"))
        return p;
    if (const char* p = strstr(source, "lua\\"))
        return p;
    return source;
}

std::string traceback(lua_State* L) {
    std::string text;
    lua_Debug ar;
    for (int level = 1; lua_getstack(L, level, &ar); ++level) {
        lua_getinfo(L, "Snl", &ar);
        char line[1024];
        snprintf(line, sizeof line, "  stack %d : function:%s %s file:%s, line:%d\n", level,
                 orUnknown(ar.namewhat), orUnknown(ar.name), shortSource(ar.source),
                 ar.currentline);
        text += line;
    }
    return text;
}

} // namespace

int qn_lua_raise(lua_State* L) {
    if (!getConfigBoolean(L, "QN_LUA_ERROR_PRINT", true))
        return 0;
    std::string text = "Lua Error: " + QnValueText(L, 1) + "\n" + traceback(L);
    stage::logPrint(stage::LOG_ERROR, "lua", "%s", text.c_str());
    if (getConfigBoolean(L, "QN_LUA_ERROR_WRITE_FILE", true))
        QnAppendErrorLog(text);
    if (getConfigBoolean(L, "QN_LUA_ERROR_POPUP", false))
        stage::messageBox(text.c_str(), "Quarn Error!");
    return 0;
}
