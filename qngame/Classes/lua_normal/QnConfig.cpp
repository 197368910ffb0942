/*
 * Looks up globals by raw access, so no metamethod of the globals table runs. Each getter pushes
 * the value, falls back to the caller's default if the type does not fit, and pops what it pushed.
 */
#include "lua_normal/QnConfig.h"

#include "lua_normal/QnRegistrySlot.h"
#include "stage/script/ScriptNumbers.h"

#include <cmath>
#include <lua.hpp>

namespace {

// Key -> text of a numeric setting, which nothing else would keep alive.
const char s_numberTextSlot = 0;

void pushGlobal(lua_State* L, const char* name) {
    lua_pushstring(L, name);
    lua_rawget(L, LUA_GLOBALSINDEX);
}

} // namespace

bool getConfigBoolean(lua_State* L, const char* name, bool def) {
    pushGlobal(L, name);
    bool value = lua_isboolean(L, -1) ? lua_toboolean(L, -1) != 0 : def;
    lua_pop(L, 1);
    return value;
}

int getConfigInteger(lua_State* L, const char* name, int def) {
    pushGlobal(L, name);
    int value = def;
    if (lua_isnumber(L, -1)) {
        double number = lua_tonumber(L, -1);
        // NaN passes lua_isnumber but has no integer value, so it gets the default.
        value = std::isnan(number) ? def : stage::saturatedInteger<int>(number);
    }
    lua_pop(L, 1);
    return value;
}

const char* getConfigString(lua_State* L, const char* name, const char* def) {
    pushGlobal(L, name);
    const char* value = def;
    int type = lua_type(L, -1);
    if (type == LUA_TSTRING) {
        value = lua_tostring(L, -1);
    } else if (type == LUA_TNUMBER) {
        value = lua_tostring(L, -1);
        QnPushSlotTable(L, &s_numberTextSlot, true);
        lua_pushstring(L, name);
        // Index -3 is the number's text: the slot table now lies at -2 and the name at -1.
        lua_pushvalue(L, -3);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return value;
}
