/*
 * Fills the script globals through the given registrar. The core functions go in first, followed
 * by the library and class methods, the map functions and at the end the map constants.
 */
#include "lua_normal/LuaNormal.h"

#include "lua_normal/LuaNormalClass.h"
#include "lua_normal/LuaNormalCore.h"
#include "lua_normal/LuaNormalMap.h"
#include "lua_normal/QnLuaRegist.h"

namespace {

// Registration order is part of the API: later registrations may replace these.
const luaL_Reg kCoreGlobals[] = {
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
    regist->QnLuaRegistMakeAll(kCoreGlobals);
    // The results of these three steps can be ignored, since each of them returns 1 whatever
    // happens. The core globals must stay ahead of them to remain replaceable.
    QnLuaRegistCallbackClass(regist);
    QnLuaRegistCallbackMap(regist);
    QnLuaRegistMapIndex(regist);
    return 1;
}
