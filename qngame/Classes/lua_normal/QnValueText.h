#pragma once
// The text form of any script value as the core API logs it: nil, booleans, numbers
// ("%.14g"), strings as they are, and "table:", "function:", "thread:", "userdata:"
// followed by an address ("0x%08x"; a full user datum shows the native pointer it holds).
#include <string>

struct lua_State;

std::string QnValueText(lua_State* L, int index);
