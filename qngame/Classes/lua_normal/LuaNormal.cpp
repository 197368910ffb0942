#include "lua_normal/LuaNormal.h"

#include "lua_normal/LuaNormalClass.h"
#include "lua_normal/LuaNormalCore.h"
#include "lua_normal/QnLuaRegist.h"

namespace {

struct CoreGlobal {
    const char* name;
    lua_CFunction function;
};

// Registration order is part of the API: later registrations may replace these.
const CoreGlobal kCoreGlobals[] = {
    {"raise", qn_lua_raise},
    {"runHighSpeed", qn_lua_runHighSpeed},
    {"runLowSpeed", qn_lua_runLowSpeed},
    {"totalGeometry", qn_lua_totalGeometry},
    {"dofile", qn_lua_dofile},
    {"require", qn_lua_require},
    {"print", qn_lua_print},
    {"assert", qn_lua_assert},
    {"addr", qn_lua_addr},
    {"cast", qn_lua_cast},
    {"encode_var", qn_lua_encode_var},
    {"decode_var", qn_lua_decode_var},
    {"encode_str", qn_lua_encode_str},
    {"decode_str", qn_lua_decode_str},
    {"getObjectMeta", qn_lua_getObjectMeta},
    {"linkObject", qn_lua_linkObject},
    {"declareClass", qn_lua_declareClass},
    {"findClassFile", qn_lua_findClassFile},
};

} // namespace

int QnLuaRegistCallbackAll(QnLuaRegist* regist) {
    for (const CoreGlobal& global : kCoreGlobals)
        regist->QnLuaRegistMake(global.name, global.function);
    QnLuaRegistCallbackClass(regist);
    return 1;
}
