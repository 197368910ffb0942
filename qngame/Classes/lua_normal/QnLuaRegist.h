#pragma once
// Publishes native functions, classes, methods and integer constants in the script
// state's global table. Used only on the GL thread inside the script lock.
#include <cstddef>
#include <lua.hpp>

class QnLuaRegist {
public:
    // A native function that receives the data given at registration.
    using DataFunction = int (*)(lua_State* L, void* data);

    explicit QnLuaRegist(lua_State* state) : m_state(state) {}
    ~QnLuaRegist() {}

    lua_State* getState() const { return m_state; }

    // Global name = value (raw set). Returns 1.
    int QnLuaRegistEnumType(const char* name, int value);
    // Global name = a new class table t with t.__index = t, replacing any earlier value.
    // Returns 1.
    int QnLuaRsgistClass(const char* name);
    // className[methodName] = function when the class global exists; 1 if set, else 0.
    int QnLuaRegistMethod(const char* className, const char* methodName, lua_CFunction function);
    // Global name = function; 1 if the name was free before, else 0.
    int QnLuaRegistMake(const char* name, lua_CFunction function);
    // QnLuaRegistMake for each entry, in order.
    template <size_t N> void QnLuaRegistMakeAll(const luaL_Reg (&functions)[N]) {
        for (const luaL_Reg& f : functions)
            QnLuaRegistMake(f.name, f.func);
    }
    // Global name = a closure calling function(state, data); as QnLuaRegistMake.
    int QnLuaRegistMakeData(const char* name, DataFunction function, void* data);

private:
    // Sets global name to the value on top of the stack (popped); 1 if it was nil before.
    int setGlobalReplacing(const char* name);

    lua_State* m_state;
};
