/*
 * Starts a job with a Lua function as its listener, turning a bad call into a Lua error.
 */
#include "support/WorkThreadScript.h"

#include "stage/script/ScriptHandler.h"
#include "support/WorkThread.h"

#include <lua.hpp>
#include <tolua++.h>

int tolua_StageBindings_WorkThread_startWithScriptFunc00(lua_State* L) {
    tolua_Error error;
    if (!tolua_isusertype(L, 1, "WorkThread", 0, &error) || !tolua_isnoobj(L, 3, &error))
        tolua_error(L, "#ferror in function 'startWithScriptFunc'.", &error);
    auto* job = static_cast<stage::WorkThread*>(tolua_tousertype(L, 1, nullptr));
    // tolua's type check lets nil through, so the pointer needs its own test.
    if (!job)
        return luaL_error(L, "invalid 'self' in function 'startWithScriptFunc'");
    if (job->isStarted())
        return luaL_error(L, "startWithScriptFunc: the job is already started");
    if (job->getTotal() <= 0)
        return luaL_error(L, "startWithScriptFunc: the job has nothing to do");
    // Converted last: luaL_error never returns, and no job would own the handler.
    job->startWithScriptFunc(stage::toScriptHandler(L, 2));
    return 0;
}
