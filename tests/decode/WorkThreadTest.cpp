#include "EngineFixture.h"

#include "stage/scheduler/Scheduler.h"
#include "support/WorkThread.h"

#include <utility>
#include <vector>

namespace {
using stage::WorkThread;

// A job whose step i takes costs[i] microseconds of the virtual clock.
class TimedJob : public WorkThread {
public:
    TimedJob(stage_test::VirtualClock& clock, std::vector<int> costs) : m_clock(clock) {
        init(0.05f);
        fill(std::move(costs));
    }
    void fill(std::vector<int> costs) {
        m_costs = std::move(costs);
        m_sTotal = static_cast<int>(m_costs.size());
    }
    void step(int index) override {
        WorkThread::step(index);
        ran.push_back(index);
        m_clock.setMicros(m_clock.nowMicros() + m_costs[static_cast<size_t>(index)]);
    }
    std::vector<int> ran;

private:
    stage_test::VirtualClock& m_clock;
    std::vector<int> m_costs;
};

class Listener : public stage::Ref {
public:
    void onProgress(int value) { values.push_back(value); }
    std::vector<int> values;
};

class WorkThreadTest : public stage_test::EngineFixture {
protected:
    // Runs frames of dt seconds; returns (frame number from 1, value) of every notification.
    std::vector<std::pair<int, int>> runFrames(int frames, float dt) {
        std::vector<std::pair<int, int>> seen;
        for (int frame = 1; frame <= frames; ++frame) {
            size_t before = listener->values.size();
            director()->getScheduler()->update(dt);
            for (size_t i = before; i < listener->values.size(); ++i)
                seen.emplace_back(frame, listener->values[i]);
        }
        return seen;
    }
    TimedJob* makeJob(std::vector<int> costs) {
        job = new TimedJob(clock, std::move(costs));
        return job;
    }
    void TearDown() override {
        job->release();
        listener->release();
        EngineFixture::TearDown();
    }
    Listener* listener = new Listener();
    TimedJob* job = nullptr;
};

TEST_F(WorkThreadTest, FastStepsAllRunInTheFirstWorkingTick) {
    makeJob({10, 10, 10})->start(listener, worknotify_selector(Listener::onProgress));
    EXPECT_EQ(runFrames(3, 0.05f), (std::vector<std::pair<int, int>>{{1, -1}}));
    EXPECT_EQ(job->ran, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(job->isStarted());
    EXPECT_EQ(job->getTotal(), 0);
    // The target is let go after -1.
    EXPECT_EQ(listener->retainCount(), 1u);
}

TEST_F(WorkThreadTest, WorkingTicksComeEveryIntervalWithTheRemainderCarried) {
    // Each step is over the budget, so every working tick runs exactly one.
    makeJob({6000, 6000, 6000, 6000, 6000})
        ->start(listener, worknotify_selector(Listener::onProgress));
    // 0.016 s frames against 0.05 s: the fourth frame is the first working tick; its
    // 0.014 s remainder makes the seventh the next (not the eighth).
    EXPECT_EQ(runFrames(20, 0.016f),
              (std::vector<std::pair<int, int>>{{4, 0}, {7, 1}, {10, 2}, {13, 3}, {16, -1}}));
}

TEST_F(WorkThreadTest, AStepOverTheBudgetEndsTheTick) {
    const struct {
        std::vector<int> costs;
        std::vector<int> notified;
    } cases[] = {
        {{1000, 4500, 100, 100}, {0, -1}}, // 5500 us after the second step
        {{5000, 0, 0}, {-1}},              // exactly the budget is not more than it
        {{9000, 1}, {0, -1}},              // the first step always runs
    };
    for (const auto& c : cases) {
        listener->values.clear();
        if (job)
            job->release();
        makeJob(c.costs)->start(listener, worknotify_selector(Listener::onProgress));
        runFrames(4, 0.05f);
        EXPECT_EQ(listener->values, c.notified);
        EXPECT_EQ(job->ran.size(), c.costs.size());
    }
}

TEST_F(WorkThreadTest, NullTargetRunsWithoutNotifications) {
    makeJob({10, 10})->start(nullptr, nullptr);
    runFrames(2, 0.05f);
    EXPECT_EQ(job->ran, (std::vector<int>{0, 1}));
    EXPECT_FALSE(job->isStarted());
}

TEST_F(WorkThreadTest, FinishedJobCanBeFilledAndStartedAgain) {
    makeJob({10})->start(listener, worknotify_selector(Listener::onProgress));
    runFrames(1, 0.05f);
    job->fill({10, 10});
    job->start(listener, worknotify_selector(Listener::onProgress));
    runFrames(2, 0.05f);
    EXPECT_EQ(listener->values, (std::vector<int>{-1, -1}));
    EXPECT_EQ(job->ran, (std::vector<int>{0, 0, 1}));
}

// Starts the next wave of the job from inside the notification of the last one's end.
class RestartingListener : public Listener {
public:
    void onProgress(int value) {
        Listener::onProgress(value);
        if (value == -1 && wavesLeft-- > 0) {
            job->fill({10, 10});
            job->start(this, worknotify_selector(RestartingListener::onProgress));
        }
    }
    TimedJob* job = nullptr;
    int wavesLeft = 1;
};

TEST_F(WorkThreadTest, AJobStartedAnewFromItsEndNotificationKeepsTicking) {
    auto* restarting = new RestartingListener();
    restarting->job = makeJob({10});
    job->start(restarting, worknotify_selector(RestartingListener::onProgress));
    runFrames(3, 0.05f);
    EXPECT_EQ(restarting->values, (std::vector<int>{-1, -1}));
    EXPECT_EQ(job->ran, (std::vector<int>{0, 0, 1}));
    EXPECT_FALSE(job->isStarted());
    restarting->release();
}

TEST_F(WorkThreadTest, StartingWithoutStepsOrTwiceIsRefused) {
    makeJob({});
    EXPECT_DEATH(job->start(nullptr, nullptr), "already started or total equal to zero!");
    job->fill({10, 10});
    job->start(nullptr, nullptr);
    EXPECT_DEATH(job->start(nullptr, nullptr), "already started or total equal to zero!");
}
} // namespace
