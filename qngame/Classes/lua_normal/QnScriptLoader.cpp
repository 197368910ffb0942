// "dofile" and "require": files come through the engine's file utilities, may be
// scrambled bytecode, and "require" runs a module once and keeps all its results.
#include "lua_normal/LuaNormalCore.h"
#include "lua_normal/QnCurrentFile.h"
#include "lua_normal/QnRegistrySlot.h"

#include "script_support/JitCode.h"
#include "stage/io/FileUtils.h"
#include "stage/script/ScriptNumbers.h"

#include <lua.hpp>
#include <string>
#include <vector>

namespace {

// Module name -> table of its results r[1..n], with n under kCountKey.
const char s_moduleCacheSlot = 0;
constexpr int kCountKey = 0;

// Loads a file as a chunk named chunkName, leaving the chunk or the load error on the
// stack. A file that cannot be read (the file utilities log it) loads as an empty chunk.
int loadFile(lua_State* L, const std::string& path, const char* chunkName) {
    stage::FileUtils* files = stage::FileUtils::sharedFileUtils();
    std::vector<unsigned char> data;
    files->getFileData(files->fullPathForFilename(path), data);
    jit_decode(data.data(), data.size());
    return luaL_loadbuffer(L, reinterpret_cast<const char*>(data.data()), data.size(), chunkName);
}

void storeResults(lua_State* L, const char* name, int first, int count) {
    QnPushSlotTable(L, &s_moduleCacheSlot, true);
    lua_createtable(L, count, 1);
    for (int i = 0; i < count; ++i) {
        lua_pushvalue(L, first + i);
        lua_rawseti(L, -2, i + 1);
    }
    lua_pushinteger(L, count);
    lua_rawseti(L, -2, kCountKey);
    lua_pushstring(L, name);
    lua_pushvalue(L, -2);
    lua_rawset(L, -4);
    lua_remove(L, -2);
}

// Pushes cache[name] if it is a table and returns true; otherwise pushes nothing.
bool pushCachedResults(lua_State* L, const char* name) {
    QnPushSlotTable(L, &s_moduleCacheSlot, true);
    lua_pushstring(L, name);
    lua_rawget(L, -2);
    lua_remove(L, -2);
    if (lua_istable(L, -1))
        return true;
    lua_pop(L, 1);
    return false;
}

// Replaces the results table on top with its values; returns their count.
int unpackResults(lua_State* L) {
    lua_rawgeti(L, -1, kCountKey);
    int count = stage::scriptInteger<int>(L, -1);
    lua_pop(L, 1);
    luaL_checkstack(L, count, "too many module results");
    int results = lua_gettop(L);
    for (int i = 1; i <= count; ++i)
        lua_rawgeti(L, results, i);
    lua_remove(L, results);
    return count;
}

} // namespace

int qn_lua_dofile(lua_State* L) {
    const char* path = luaL_checkstring(L, 1);
    int top = lua_gettop(L);
    std::string fullPath = stage::FileUtils::sharedFileUtils()->fullPathForFilename(path);
    if (loadFile(L, path, fullPath.c_str()) != 0)
        return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - top;
}

int qn_lua_require(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    std::string file = std::string(name) + ".lua";
    QnCurrentFileScope current(file);
    if (!pushCachedResults(L, name)) {
        int top = lua_gettop(L);
        if (loadFile(L, file, file.c_str()) != 0)
            return lua_error(L);
        lua_call(L, 0, LUA_MULTRET);
        storeResults(L, name, top + 1, lua_gettop(L) - top);
        lua_insert(L, top + 1);
        lua_settop(L, top + 1);
    }
    return unpackResults(L);
}
