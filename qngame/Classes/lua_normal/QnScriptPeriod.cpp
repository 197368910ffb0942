// The script class "QnPeriod": a user datum holding the stopwatch.
#include "lua_normal/LuaNormalUtility.h"

#include "lua_normal/QnPeriod.h"
#include "lua_normal/QnScriptNumbers.h"
#include "lua_normal/QnScriptObjects.h"
#include "stage/platform/Log.h"

namespace {
const char* const kClass = "QnPeriod";

// Methods take the datum as argument 1; anything else leaves here by a script error.
QnPeriod* checkPeriod(lua_State* L) {
    return static_cast<QnPeriod*>(qnCheckClassDatum(L, 1, kClass));
}

void display(lua_State* L, const QnPeriod* period) {
    // A label that is neither string nor number is logged as empty text.
    const char* label = lua_isstring(L, 2) ? lua_tostring(L, 2) : "";
    stage::logPrint(stage::LOG_DEBUG, "QN_MAP", "%s time:%d", label, period->elapsed());
}

int update(lua_State* L, QnPeriod* period) {
    lua_pushinteger(L, period->lap());
    return 1;
}
} // namespace

int qn_lua_period_create(lua_State* L) {
    // The limit is argument 2; a missing or non-numeric one becomes 0.
    int32_t limit = qnTruncate32(lua_tonumber(L, 2));
    // The datum is raw memory until the assignment below fills it, and it is already on the stack
    // as the result.
    auto* period = static_cast<QnPeriod*>(qnNewClassDatum(L, sizeof(QnPeriod), kClass));
    *period = QnPeriod::started(limit);
    return 1;
}

int qn_lua_period_display(lua_State* L) {
    display(L, checkPeriod(L));
    return 0;
}

int qn_lua_period_update(lua_State* L) {
    return update(L, checkPeriod(L));
}

int qn_lua_period_displayUpdate(lua_State* L) {
    QnPeriod* period = checkPeriod(L);
    // The elapsed time is logged before update calls lap(), so the line shows the reading from
    // before the lap.
    display(L, period);
    return update(L, period);
}

int qn_lua_period_checkExceed(lua_State* L) {
    QnPeriod* period = checkPeriod(L);
    lua_pushboolean(L, period->exceeded());
    return 1;
}
