#include "stage/base/Clock.h"

#include "stage/base/Thread.h"

#include <atomic>
#include <ctime>

namespace stage {
namespace {
class SystemClock : public Clock {
public:
    // Monotonic: a wall-clock adjustment must not stretch or reverse a measured span.
    int64_t nowMicros() override {
        timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
    }
    void sleepMillis(unsigned int milliseconds) override { Thread::sleep(milliseconds); }
};

std::atomic<Clock*> s_timer{nullptr};
} // namespace

Clock* Clock::system() {
    static SystemClock clock;
    return &clock;
}

Clock* Clock::timer() {
    Clock* clock = s_timer.load();
    return clock ? clock : system();
}

void Clock::setTimer(Clock* clock) {
    s_timer = clock;
}

} // namespace stage
