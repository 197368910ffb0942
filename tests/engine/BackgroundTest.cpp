#include "EngineFixture.h"

#include "stage/director/Background.h"
#include "stage/director/FrameSemaphore.h"
#include "stage/platform/Log.h"
#include "stage/scheduler/Scheduler.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

using namespace stage;
using namespace stage_test;

namespace {

// Virtual time for the background thread: each sleep advances the time and is recorded;
// the sleep after the first passingSleeps ones holds the thread until the gate opens.
class GatedClock : public Clock {
public:
    explicit GatedClock(size_t passingSleeps) : m_passing(passingSleeps) {}
    int64_t nowMicros() override {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_now;
    }
    void sleepMillis(unsigned int milliseconds) override {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_sleeps.push_back(milliseconds);
        m_now += static_cast<int64_t>(milliseconds) * 1000;
        m_cond.notify_all();
        m_cond.wait(lock, [this] { return m_open || m_sleeps.size() <= m_passing; });
    }
    void advanceMicros(int64_t us) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_now += us;
    }
    // Waits until the thread sleeps for the n-th time; returns the sleeps so far.
    std::vector<unsigned int> waitForSleeps(size_t n) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cond.wait(lock, [&] { return m_sleeps.size() >= n; });
        return m_sleeps;
    }
    void open() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_cond.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    int64_t m_now = 1000000;
    std::vector<unsigned int> m_sleeps;
    size_t m_passing;
    bool m_open = false;
};

// Each logic step takes 0.125 s of virtual time.
class Work : public Ref {
public:
    explicit Work(GatedClock* clock) : m_clock(clock) {}
    void update(float) override { m_clock->advanceMicros(125000); }

private:
    GatedClock* m_clock;
};

class BackgroundTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        m_previousSink = setLogSink([this](int, const std::string&, const std::string& message) {
            std::lock_guard<std::mutex> lock(m_logMutex);
            m_log.push_back(message);
        });
    }
    void TearDown() override {
        setLogSink(m_previousSink);
        EngineFixture::TearDown();
    }
    std::vector<std::string> log() {
        std::lock_guard<std::mutex> lock(m_logMutex);
        return m_log;
    }

private:
    LogSink m_previousSink;
    std::mutex m_logMutex;
    std::vector<std::string> m_log;
};

TEST_F(BackgroundTest, RunsTheLogicStepAndSleepsTwiceTheRestOfTheInterval) {
    GatedClock gated(2);
    Work* work = new Work(&gated);
    director()->getScheduler()->scheduleUpdateForTarget(work, 0, false);
    director()->setForeground(false);
    unsigned int postsBefore = director()->getFrameSemaphore()->getPostCount();

    Background background;
    background.setClock(&gated);
    background.setInterval(0.25);
    ASSERT_TRUE(background.start());
    EXPECT_TRUE(background.isRunning());
    EXPECT_FALSE(background.start());

    // First step: nothing elapsed yet, so 2 x 0.25 s. The step after a sleep finds the
    // interval used up and runs at once; the one after that has used 0.125 s of it.
    std::vector<unsigned int> sleeps = gated.waitForSleeps(3);
    EXPECT_EQ(sleeps, (std::vector<unsigned int>{500, 250, 250}));
    EXPECT_EQ(director()->getFrameSemaphore()->getPostCount() - postsBefore, 5u);

    gated.open();
    background.end();
    EXPECT_FALSE(background.isRunning());
    std::vector<std::string> lines = log();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "background thread start to be executed!");
    EXPECT_EQ(lines.back(), "background thread is finished!");
    for (size_t i = 1; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i], "background is alive!");

    director()->getScheduler()->unscheduleAllForTarget(work);
    work->release();
}

TEST_F(BackgroundTest, EndWithoutStartDoesNothing) {
    Background background;
    background.end();
    EXPECT_FALSE(background.isRunning());
}

} // namespace
