#pragma once
// Arguments and results of the utility API that are bound engine values: typed user
// data of the binding (tolua++), named by the binding's type names.
#include <initializer_list>
#include <lua.hpp>

namespace stage {
class Point;
class Rect;
class Size;
} // namespace stage

// The native pointer of the bound value at index if it is of typeName (or derived);
// null otherwise.
void* qnToBound(lua_State* L, int index, const char* typeName);
// The same, raising a script error when the argument is not of typeName.
void* qnCheckBound(lua_State* L, int index, const char* typeName);

template <typename T> T* qnCheck(lua_State* L, int index, const char* typeName) {
    return static_cast<T*>(qnCheckBound(L, index, typeName));
}

// Values of the native classes registered as class tables (QnLuaRsgistClass): full user
// data whose metatable is the global class table of that name.
// A new datum of size bytes with the class's metatable, on top of the stack.
void* qnNewClassDatum(lua_State* L, size_t size, const char* className);
// The datum at index, raising a script error when it is not of the class.
void* qnCheckClassDatum(lua_State* L, int index, const char* className);

// New geometry values owned by the script.
void qnPushPoint(lua_State* L, const stage::Point& point);
void qnPushSize(lua_State* L, const stage::Size& size);
void qnPushRect(lua_State* L, const stage::Rect& rect);

// Pushes the numbers; returns how many.
inline int qnPushNumbers(lua_State* L, std::initializer_list<float> values) {
    for (float v : values)
        lua_pushnumber(L, v);
    return static_cast<int>(values.size());
}

// A number argument as a float (missing: 0).
inline float qnNumber(lua_State* L, int index) {
    return static_cast<float>(lua_tonumber(L, index));
}
