#pragma once
// A clock that moves only when told to: the client advances it by the fixed frame delta
// so that runs are deterministic. Sleeping still waits in real time, so that threads
// pacing themselves on the clock do not spin.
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
