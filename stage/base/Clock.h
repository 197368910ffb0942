#pragma once
// Time source and sleep, injectable so that timing rules run in virtual time in tests.
#include <cstdint>

namespace stage {

class Clock {
public:
    virtual ~Clock() = default;
    // Wall-clock time in microseconds (seconds * 1000000 + microseconds).
    virtual int64_t nowMicros() = 0;
    virtual void sleepMillis(unsigned int milliseconds) = 0;

    int64_t nowMillis() { return nowMicros() / 1000; }

    // The real clock (gettimeofday and nanosleep).
    static Clock* system();
};

} // namespace stage
