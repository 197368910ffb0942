#pragma once
// Time that moves only when told to: sleeping advances it at once.
#include "stage/base/Clock.h"

#include <atomic>

namespace stage_test {

class VirtualClock : public stage::Clock {
public:
    int64_t nowMicros() override { return m_now.load(); }
    void sleepMillis(unsigned int milliseconds) override { advanceMillis(milliseconds); }
    void advanceMillis(int64_t ms) { m_now += ms * 1000; }
    void advanceSeconds(double s) { m_now += static_cast<int64_t>(s * 1000000.0); }
    void setMicros(int64_t t) { m_now = t; }

private:
    std::atomic<int64_t> m_now{1000000};
};

} // namespace stage_test
