/*
 * Reads the clock anew for each start and each measurement.
 */
#include "lua_normal/QnPeriod.h"

#include "lua_normal/QnScriptNumbers.h"
#include "stage/base/Clock.h"

namespace {
int32_t nowMillis() {
    return qnMillis32(stage::Clock::timer()->nowMicros());
}
} // namespace

QnPeriod QnPeriod::started(int32_t limit) {
    return {nowMillis(), limit};
}

int32_t QnPeriod::elapsed() const {
    return static_cast<int32_t>(static_cast<uint32_t>(nowMillis()) - static_cast<uint32_t>(start));
}

int32_t QnPeriod::lap() {
    const int32_t d = elapsed();
    // A limit of 100 after 130 ms becomes -30, and later laps leave it unchanged.
    if (limit > 0)
        limit -= d;
    start = nowMillis();
    return d;
}
