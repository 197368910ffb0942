// Collector pacing in virtual time: the collector's sleeps are released one check at a
// time by the test, which plays the director and posts frames.
#include "ScriptTestEngine.h"

#include "script_support/LuaAutoMutex.h"
#include "script_support/LuaEngine.h"
#include "script_support/LuaGCAsync.h"
#include "script_support/ScriptLock.h"
#include "stage/base/Clock.h"
#include "stage/director/Director.h"
#include "stage/director/FrameSemaphore.h"
#include "stage/platform/Log.h"

#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// Virtual time. A sleep returns only when the test releases it; every reading of the
// time moves it on by `tick` microseconds, so slices end in virtual time too.
class SteppedClock : public stage::Clock {
public:
    explicit SteppedClock(int64_t tick = 0) : m_tick(tick) {}

    int64_t nowMicros() override {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_readings;
        m_now += m_tick;
        return m_now;
    }

    void sleepMillis(unsigned int milliseconds) override {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_sleeps;
        m_sleptMillis.push_back(milliseconds);
        m_cond.notify_all();
        m_cond.wait(lock, [&] { return m_open || m_released >= m_sleeps; });
        m_now += static_cast<int64_t>(milliseconds) * 1000;
    }

    // Waits until the collector asks for its first sleep.
    void waitForFirstSleep() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cond.wait(lock, [&] { return m_sleeps >= 1; });
    }

    // Ends the current sleep and lets the collector run until it asks for the next one,
    // posting frames meanwhile so that a cycle it starts can take its slices.
    void releaseCheck(stage::FrameSemaphore* frames) {
        std::unique_lock<std::mutex> lock(m_mutex);
        int next = m_sleeps + 1;
        m_released = m_sleeps;
        m_cond.notify_all();
        while (m_sleeps < next) {
            lock.unlock();
            frames->post();
            std::this_thread::yield();
            lock.lock();
        }
    }

    // Lets the current sleep end without waiting for the next one.
    void releaseOnly() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = m_sleeps;
        m_cond.notify_all();
    }

    // From now on sleeps return at once (for the engine's close).
    void open() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_cond.notify_all();
    }

    int sleeps() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sleeps;
    }
    int64_t readings() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_readings;
    }
    std::vector<unsigned int> sleptMillis() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sleptMillis;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    int64_t m_tick;
    int64_t m_now = 1000000000;
    int64_t m_readings = 0;
    int m_sleeps = 0;
    int m_released = 0;
    bool m_open = false;
    std::vector<unsigned int> m_sleptMillis;
};

// Records after which check (sleep number) each cycle was logged.
class CycleLog {
public:
    explicit CycleLog(SteppedClock& clock) : m_clock(clock) {
        stage::setLogSink([this](int, const std::string&, const std::string& message) {
            if (message.rfind("LUA GC steps:", 0) != 0)
                return;
            std::lock_guard<std::mutex> lock(m_mutex);
            m_checks.push_back(m_clock.sleeps());
            m_lines.push_back(message);
        });
    }
    ~CycleLog() { stage::setLogSink(nullptr); }
    std::vector<int> checks() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_checks;
    }
    std::vector<std::string> lines() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

private:
    SteppedClock& m_clock;
    std::mutex m_mutex;
    std::vector<int> m_checks;
    std::vector<std::string> m_lines;
};

class CollectorPacingTest : public ::testing::Test {
protected:
    explicit CollectorPacingTest(int64_t tick = 0) : clock(tick), log(clock), script(&clock) {
        clock.waitForFirstSleep();
    }
    ~CollectorPacingTest() override { clock.open(); }

    stage::FrameSemaphore* frames() {
        return stage::Director::sharedDirector()->getFrameSemaphore();
    }
    LuaGCAsync* gc() { return script.engine()->getLuaGC(); }

    SteppedClock clock;
    CycleLog log;
    ScriptTestEngine script;
};

struct PacingCase {
    const char* name;
    float frameDelta;
    bool paused;
    int checks;
    std::vector<int> cycleChecks;
};

TEST_F(CollectorPacingTest, CyclesStartOnlyWhenFramesAreFastAndRarelyWhilePaused) {
    // One case per run of the collector: the cases share this engine in order.
    const PacingCase cases[] = {
        {"slow frames", 0.06f, false, 20, {}},
        {"frame at the fluency limit", 0.05f, false, 3, {}},
        {"fast frames", 0.02f, false, 4, {24, 25, 26, 27}},
        // Paused: 12 sleeps of 5 s make 60 s, which is not over the limit; 65 s is.
        {"paused", 0.02f, true, 26, {27 + 13, 27 + 26}},
        {"paused with slow frames", 0.06f, true, 14, {}},
    };
    std::vector<int> expected;
    for (const PacingCase& c : cases) {
        SCOPED_TRACE(c.name);
        gc()->scheduler(c.frameDelta);
        if (c.paused)
            gc()->pause();
        else
            gc()->resume();
        for (int i = 0; i < c.checks; ++i)
            clock.releaseCheck(frames());
        expected.insert(expected.end(), c.cycleChecks.begin(), c.cycleChecks.end());
        EXPECT_EQ(expected, log.checks());
    }
    // Every check slept the 5 s interval.
    for (unsigned int ms : clock.sleptMillis())
        EXPECT_EQ(5000u, ms);
}

TEST_F(CollectorPacingTest, IntervalAndFluencyAreSettings) {
    gc()->setInterval(0.5f);
    gc()->setFluency(0.1f);
    gc()->scheduler(0.06f);
    clock.releaseCheck(frames()); // the first sleep was asked for with the old interval
    clock.releaseCheck(frames());
    EXPECT_EQ((std::vector<unsigned int>{5000, 500, 500}), clock.sleptMillis());
    EXPECT_EQ((std::vector<int>{1, 2}), log.checks());
}

class CollectorSliceTest : public CollectorPacingTest {
protected:
    // Each reading of the clock moves 0.7 ms on, so a slice lasts a few steps.
    CollectorSliceTest() : CollectorPacingTest(700) {}
};

TEST_F(CollectorSliceTest, EachSliceFollowsOneFramePost) {
    // The garbage is made from a finished cycle with the automatic collector held, so
    // that the slices start on a known phase whatever was allocated before.
    ASSERT_EQ("", script.run("collectgarbage('collect') collectgarbage('stop') "
                             "keep = {} for i = 1, 3000 do keep[i] = {i} end "
                             "for i = 1, 200000 do local t = {i, tostring(i)} end"));
    gc()->scheduler(0.02f);
    int64_t readingsBefore = clock.readings();
    clock.releaseOnly();
    // Without frames the collector takes no slice: it waits for the semaphore.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(readingsBefore, clock.readings());
    EXPECT_TRUE(log.lines().empty());

    // Frames are posted only while this thread holds the script lock, so a slice can
    // run only in the gap after such a post, and at most one per gap: the previous
    // slice's ready() drops any post made before it. Each changed reading of the clock
    // seen under the lock is then one slice.
    int slices = 0;
    int64_t seen = clock.readings();
    for (;;) {
        LuaAutoMutex lock(getScriptLock());
        int64_t now = clock.readings();
        if (now != seen)
            ++slices;
        seen = now;
        if (!log.lines().empty())
            break;
        frames()->post();
    }
    ASSERT_EQ(1u, log.lines().size());
    int steps = 0, total = 0, maxPause = 0;
    ASSERT_EQ(3, sscanf(log.lines()[0].c_str(),
                        "LUA GC steps:%d, total pause:%d(ms), max pause:%d(ms)", &steps, &total,
                        &maxPause));
    EXPECT_GT(steps, 1);
    EXPECT_EQ(slices, steps);
    // A slice steps while at most 2 ms have passed; here the reading that ends it and
    // the one that measures it move the clock on by a tick each.
    EXPECT_LE(maxPause, 4);
}

} // namespace
