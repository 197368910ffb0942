#pragma once
// A clock that moves only when told to: the client advances it by the fixed frame delta
// and gives it to the director for its frame deltas alone, so that runs are deterministic
// while everything else timed by the clock stays real. Sleeping waits in real time.
#include "stage/base/Clock.h"

#include <atomic>

class FixedStepClock : public stage::Clock {
public:
    explicit FixedStepClock(int64_t startMicros = 0) : m_now(startMicros) {}
    int64_t nowMicros() override { return m_now.load(); }
    void sleepMillis(unsigned int milliseconds) override;
    void advanceSeconds(double seconds);

private:
    std::atomic<int64_t> m_now;
};
