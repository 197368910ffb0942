/*
 * Runs Lua source in a state the object owns and turns the values left on its stack into text.
 * eval compiles an expression behind "return", passes each result to dump and then restores the
 * stack height, while run reports just an error. setBlock publishes raw bytes as a global that
 * scripts can hand to native functions.
 */
#include "LuaTestState.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

LuaTestState::LuaTestState() : m_L(luaL_newstate()) {
    luaL_openlibs(m_L);
}

LuaTestState::~LuaTestState() {
    lua_close(m_L);
}

std::string LuaTestState::run(const std::string& code) {
    std::string error;
    if (luaL_loadbuffer(m_L, code.data(), code.size(), "test") || lua_pcall(m_L, 0, 0, 0)) {
        error = lua_tostring(m_L, -1);
        lua_pop(m_L, 1);
    }
    return error;
}

std::string LuaTestState::eval(const std::string& expression) {
    // Results are read from top + 1 upward and then cut off, so values a test left below stay in
    // place. No results give "", which is distinct from one nil result, "nil".
    int top = lua_gettop(m_L);
    std::string code = "return " + expression;
    if (luaL_loadbuffer(m_L, code.data(), code.size(), "test") ||
        lua_pcall(m_L, 0, LUA_MULTRET, 0)) {
        std::string error = std::string("error: ") + lua_tostring(m_L, -1);
        lua_settop(m_L, top);
        return error;
    }
    std::string text;
    for (int i = top + 1; i <= lua_gettop(m_L); ++i)
        text += (i > top + 1 ? ", " : "") + dump(m_L, i);
    lua_settop(m_L, top);
    return text;
}

void LuaTestState::setBlock(const char* name, const std::vector<unsigned char>& bytes) {
    void* block = lua_newuserdata(m_L, bytes.size());
    // data() may be null for an empty vector, and memcpy must not receive a null pointer even for
    // zero bytes.
    if (!bytes.empty())
        std::memcpy(block, bytes.data(), bytes.size());
    lua_setglobal(m_L, name);
}

std::string LuaTestState::dump(lua_State* L, int index) {
    // Made absolute because the pushes below would shift what a negative index refers to.
    index = index < 0 ? lua_gettop(L) + index + 1 : index;
    switch (lua_type(L, index)) {
    case LUA_TNIL:
        return "nil";
    case LUA_TBOOLEAN:
        return lua_toboolean(L, index) ? "true" : "false";
    case LUA_TNUMBER: {
        char number[32];
        std::snprintf(number, sizeof number, "%.14g", lua_tonumber(L, index));
        return number;
    }
    case LUA_TSTRING: {
        size_t length;
        const char* s = lua_tolstring(L, index, &length);
        std::string text = "\"";
        for (size_t i = 0; i < length; ++i)
            text += s[i] ? std::string(1, s[i]) : std::string("\\0");
        return text + "\"";
    }
    case LUA_TTABLE:
        break;
    default:
        return lua_typename(L, lua_type(L, index));
    }
    size_t items = lua_objlen(L, index);
    std::string text = "{";
    for (size_t i = 1; i <= items; ++i) {
        lua_rawgeti(L, index, static_cast<int>(i));
        text += (i > 1 ? "," : "") + dump(L, -1);
        lua_pop(L, 1);
    }
    std::vector<std::pair<std::string, std::string>> fields;
    lua_pushnil(L);
    while (lua_next(L, index)) {
        // Whole-number keys from 1 to items were printed above. For {5, k=1}, items is 1, so key 1
        // is skipped and the text becomes {5,k=1}.
        bool item = lua_type(L, -2) == LUA_TNUMBER && lua_tonumber(L, -2) >= 1 &&
                    lua_tonumber(L, -2) <= static_cast<double>(items) &&
                    lua_tonumber(L, -2) == static_cast<double>(lua_tointeger(L, -2));
        if (!item) {
            // The copy keeps the original key untouched for lua_next, which fails if a key is
            // converted in place.
            lua_pushvalue(L, -2);
            std::string key = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : dump(L, -1);
            lua_pop(L, 1);
            fields.emplace_back(key, dump(L, -1));
        }
        lua_pop(L, 1);
    }
    std::sort(fields.begin(), fields.end());
    for (size_t i = 0; i < fields.size(); ++i)
        text += (items > 0 || i > 0 ? "," : "") + fields[i].first + "=" + fields[i].second;
    return text + "}";
}
