// A fixed frame delta (the client's deterministic mode) fixes the time between frames and
// nothing else: script clocks and work-step budgets keep reading the real clock.
#include "EngineFixture.h"
#include "ScriptTestEngine.h"

#include "AppEntries.h"
#include "stage/base/Thread.h"
#include "support/WorkThread.h"

#include <optional>

namespace {

// Each step takes at least 2 ms of real time.
class SleepyJob : public stage::WorkThread {
public:
    explicit SleepyJob(int steps) {
        init(0.05f);
        m_sTotal = steps;
    }
    void step(int index) override {
        WorkThread::step(index);
        stage::Thread::sleep(2);
        ++ran;
    }
    int ran = 0;
};

class FixedFrameDeltaTest : public stage_test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // As the client does under --dt: the virtual clock gives the frame deltas only.
        stage::Clock::setTimer(nullptr);
        appSetFrameClock(&clock);
        director()->updateScene();
    }
    // One frame of dt seconds of the frame clock.
    void frame(double dt) {
        clock.advanceSeconds(dt);
        director()->updateScene();
    }
};

TEST_F(FixedFrameDeltaTest, ScriptClocksAdvanceWithRealTime) {
    ScriptTestEngine script;
    ASSERT_EQ(script.run("milli, micro, period = os.milli(), os.micro(), QnPeriod:create(1000)"),
              "");
    stage::Thread::sleep(30);
    frame(0.05);
    EXPECT_FLOAT_EQ(director()->getDeltaTime(), 0.05f);
    EXPECT_EQ(script.eval("os.milli() - milli >= 30, os.micro() - micro >= 30000"), "true, true");
    EXPECT_EQ(script.eval("period:update() >= 30"), "true");
}

TEST_F(FixedFrameDeltaTest, WorkStepYieldsInsideALongFrame) {
    auto* job = new SleepyJob(10);
    job->start(nullptr, nullptr);
    frame(1.0);
    // The 5 ms budget is spent after at most three 2 ms steps, however long the frame.
    EXPECT_GE(job->ran, 1);
    EXPECT_LE(job->ran, 3);
    EXPECT_TRUE(job->isStarted());
    job->stop();
    job->release();
}

} // namespace
