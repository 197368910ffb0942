#include "stage/base/Clock.h"

#include "stage/base/Thread.h"

#include <sys/time.h>

namespace stage {
namespace {
class SystemClock : public Clock {
public:
    int64_t nowMicros() override {
        timeval tv;
        gettimeofday(&tv, nullptr);
        return static_cast<int64_t>(tv.tv_sec) * 1000000 + tv.tv_usec;
    }
    void sleepMillis(unsigned int milliseconds) override { Thread::sleep(milliseconds); }
};
} // namespace

Clock* Clock::system() {
    static SystemClock clock;
    return &clock;
}

} // namespace stage
