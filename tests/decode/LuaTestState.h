#pragma once
// A plain Lua state for the script-function tests, with helpers that read results back
// as canonical text (table keys sorted) so that cases can be written as tables.
#include <lua.hpp>
#include <string>
#include <vector>

class LuaTestState {
public:
    LuaTestState();
    ~LuaTestState();
    LuaTestState(const LuaTestState&) = delete;
    LuaTestState& operator=(const LuaTestState&) = delete;

    lua_State* get() const { return m_L; }

    // Runs code; returns "" or the error message.
    std::string run(const std::string& code);
    // The results of `return <expression>` as text, comma-separated ("error: ..." on error).
    std::string eval(const std::string& expression);
    // Sets global name to a raw block (full user datum without metatable) of bytes.
    void setBlock(const char* name, const std::vector<unsigned char>& bytes);

    // The value at index as text: nil, true, 1.5, "s", {k=v,...} with array items first.
    static std::string dump(lua_State* L, int index);

private:
    lua_State* m_L;
};
