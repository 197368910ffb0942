/*
 * Removes each string-named field other than "type" and "isnull" from the script table "tolua", or
 * does nothing when that global is not a table. The names are gathered first and set to nil in a
 * second pass.
 */
#include "stage/script/BindingLibrary.h"

#include <cstring>
#include <lua.hpp>
#include <string>
#include <vector>

namespace stage {

void trimBindingLibrary(lua_State* L) {
    static const char* const kKept[] = {"type", "isnull"};
    lua_getglobal(L, "tolua");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    std::vector<std::string> dropped;
    lua_pushnil(L);
    while (lua_next(L, -2)) {
        lua_pop(L, 1);
        // Other keys are skipped before lua_tostring, which would turn a number key into a string
        // in place and break the next lua_next.
        if (lua_type(L, -1) != LUA_TSTRING)
            continue;
        const char* name = lua_tostring(L, -1);
        bool kept = false;
        for (const char* k : kKept)
            kept = kept || std::strcmp(name, k) == 0;
        if (!kept)
            dropped.push_back(name);
    }
    for (const std::string& name : dropped) {
        lua_pushnil(L);
        lua_setfield(L, -2, name.c_str());
    }
    lua_pop(L, 1);
}

} // namespace stage
