#pragma once
// Time source and sleep, injectable so that timing rules run in virtual time in tests.
#include <cstdint>

namespace stage {

class Clock {
public:
    virtual ~Clock() = default;
    // Time in microseconds; only differences mean anything.
    virtual int64_t nowMicros() = 0;
    virtual void sleepMillis(unsigned int milliseconds) = 0;

    int64_t nowMillis() { return nowMicros() / 1000; }

    // The real monotonic clock and a real sleep.
    static Clock* system();

    // What everything timed by the clock itself reads (script clocks and periods, work-step
    // budgets): the real clock. A fixed frame delta never touches it; only a test that
    // checks a timing rule in virtual time installs its own (null: the real one again).
    static Clock* timer();
    static void setTimer(Clock* clock);
};

} // namespace stage
