// "QnPeriod": a stopwatch with a time limit, two 32-bit integers in a user datum: the
// start (real-clock milliseconds) and the limit still left (milliseconds).
#include "lua_normal/LuaNormalUtility.h"

#include "lua_normal/QnScriptNumbers.h"
#include "lua_normal/QnScriptObjects.h"
#include "stage/base/Clock.h"
#include "stage/platform/Log.h"

namespace {
const char* const kClass = "QnPeriod";

struct Period {
    int32_t start;
    int32_t limit;
};

int32_t nowMillis() {
    return qnMillis32(stage::Clock::timer()->nowMicros());
}

// Milliseconds since start, in the 32-bit arithmetic of the clock values.
int32_t since(int32_t start) {
    return static_cast<int32_t>(static_cast<uint32_t>(nowMillis()) - static_cast<uint32_t>(start));
}

Period* checkPeriod(lua_State* L) {
    return static_cast<Period*>(qnCheckClassDatum(L, 1, kClass));
}

void display(lua_State* L, const Period* period) {
    const char* label = lua_isstring(L, 2) ? lua_tostring(L, 2) : "";
    stage::logPrint(stage::LOG_DEBUG, "QN_MAP", "%s time:%d", label, since(period->start));
}

int update(lua_State* L, Period* period) {
    int32_t d = since(period->start);
    if (period->limit > 0)
        period->limit -= d;
    period->start = nowMillis();
    lua_pushinteger(L, d);
    return 1;
}
} // namespace

int qn_lua_period_create(lua_State* L) {
    int32_t limit = qnTruncate32(lua_tonumber(L, 2));
    auto* period = static_cast<Period*>(qnNewClassDatum(L, sizeof(Period), kClass));
    *period = {nowMillis(), limit};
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
    Period* period = checkPeriod(L);
    display(L, period);
    return update(L, period);
}

int qn_lua_period_checkExceed(lua_State* L) {
    Period* period = checkPeriod(L);
    lua_pushboolean(L, since(period->start) >= period->limit);
    return 1;
}
