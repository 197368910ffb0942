#pragma once
// The script side of the thread framework: publishes "QnThreadCreate", reads its
// arguments from the script stack, and hands the records that workers deliver to
// "QnMessageHandle". Start-up calls QnThreadStartAll once the native script API is
// registered.
struct lua_State;

void QnThreadStartAll(lua_State* L);
