/*
 * Pins down the order and timing of the scheduler by stepping it by hand in frames of 0.1 s and
 * comparing logs. Probes write "name:method" into the fixture's shared log, keep the deltas they
 * were given and can run a hook inside the call, which is how tests change the schedule in the
 * middle of an update. Script entries are observed through a recording engine instead. Within a
 * frame, update targets run first, in priority order, and interval selectors follow.
 */
#include "EngineFixture.h"
#include "RecordingScriptEngine.h"

#include "stage/scheduler/Scheduler.h"

#include <functional>
#include <string>
#include <vector>

using namespace stage;
using namespace stage_test;

namespace {

// A scheduled object that logs its calls and can run code inside them.
class Probe : public Ref {
public:
    Probe(std::vector<std::string>* log, std::string name, bool* destroyed = nullptr)
        : m_log(log), m_name(std::move(name)), m_destroyed(destroyed) {}
    // The flag lives in the test, so it can still be read once the probe is gone. Null means that
    // nobody asks.
    ~Probe() override {
        if (m_destroyed)
            *m_destroyed = true;
    }
    void update(float dt) override { call("update", dt); }
    void tick(float dt) { call("tick", dt); }
    void other(float dt) { call("other", dt); }

    std::function<void()> onCall;
    std::vector<float> deltas;

private:
    void call(const char* what, float dt) {
        m_log->push_back(m_name + ":" + what);
        deltas.push_back(dt);
        // The hook runs after the call has been logged, and nothing here touches a member after
        // it, because a hook may unschedule its own probe.
        if (onCall)
            onCall();
    }
    std::vector<std::string>* m_log;
    std::string m_name;
    bool* m_destroyed;
};

class SchedulerTest : public EngineFixture {
protected:
    // The autorelease pool owns the probe, so tests don't release it; the scheduler takes
    // references of its own.
    Probe* probe(const std::string& name, bool* destroyed = nullptr) {
        Probe* p = new Probe(&log, name, destroyed);
        p->autorelease();
        return p;
    }
    void steps(int n, float dt) {
        for (int i = 0; i < n; ++i)
            scheduler.update(dt);
    }
    std::vector<std::string> log;
    Scheduler scheduler;
};

// Lower numbers run first, and kPrioritySystem comes before -1. The two targets of priority 0 keep
// the order in which they were added.
TEST_F(SchedulerTest, UpdateTargetsRunByPriorityThenByArrival) {
    scheduler.scheduleUpdateForTarget(probe("p5"), 5, false);
    scheduler.scheduleUpdateForTarget(probe("zeroA"), 0, false);
    scheduler.scheduleUpdateForTarget(probe("m1"), -1, false);
    scheduler.scheduleUpdateForTarget(probe("zeroB"), 0, false);
    scheduler.scheduleUpdateForTarget(probe("system"), kPrioritySystem, false);
    scheduler.update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"system:update", "m1:update", "zeroA:update",
                                             "zeroB:update", "p5:update"}));
}

struct IntervalCase {
    const char* name;
    float interval;
    // Calls after the first one: 0 gives a single call and 2 gives three.
    unsigned int repeat;
    float delay;
    int steps;
    std::vector<int> firedAt; // 1-based step numbers, dt 0.1
};

// In the third case the delay of 1.0 s ends at step 10 with the first call, and the two repeats
// follow 0.2 s apart at steps 12 and 14. The remaining steps up to 20 show that no fourth call
// comes.
TEST_F(SchedulerTest, IntervalRepeatAndDelay) {
    const IntervalCase cases[] = {
        {"every frame", 0, kRepeatForever, 0, 3, {1, 2, 3}},
        {"half second", 0.5f, kRepeatForever, 0, 12, {5, 10}},
        {"delay then three calls", 0.2f, 2, 1.0f, 20, {10, 12, 14}},
        {"once after delay", 0, 0, 0.3f, 10, {3}},
    };
    for (const IntervalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own scheduler, so a selector that repeats forever cannot fire into the
        // next case.
        Scheduler s;
        Probe* p = probe("p");
        std::vector<int> fired;
        int step = 0;
        // The hook captures step by reference and the loop below counts with that same variable,
        // so it records the number of the update in progress.
        p->onCall = [&] { fired.push_back(step); };
        s.scheduleSelector(schedule_selector(Probe::tick), p, c.interval, c.repeat, c.delay, false);
        for (step = 1; step <= c.steps; ++step)
            s.update(0.1f);
        EXPECT_EQ(fired, c.firedAt);
    }
}

// The selector gets the time gathered since it was scheduled, 5 x 0.1 s, and not the 0.1 s of the
// frame in which it fires.
TEST_F(SchedulerTest, IntervalCallGetsTheTimeItCovers) {
    Probe* p = probe("p");
    scheduler.scheduleSelector(schedule_selector(Probe::tick), p, 0.5f, false);
    steps(5, 0.1f);
    ASSERT_EQ(p->deltas.size(), 1u);
    EXPECT_NEAR(p->deltas[0], 0.5f, 1e-5);
}

TEST_F(SchedulerTest, PausedTargetNeitherRunsNorAccumulatesTime) {
    Probe* p = probe("p");
    scheduler.scheduleUpdateForTarget(p, 0, false);
    scheduler.scheduleSelector(schedule_selector(Probe::tick), p, 0.5f, false);
    steps(3, 0.1f);
    scheduler.pauseTarget(p);
    EXPECT_TRUE(scheduler.isTargetPaused(p));
    steps(10, 0.1f);
    EXPECT_EQ(log.size(), 3u);
    scheduler.resumeTarget(p);
    // These two frames add two updates and one tick to the three entries logged before the pause,
    // which makes six. The tick comes last because selectors run after the update targets.
    steps(2, 0.1f);
    EXPECT_EQ(log.back(), "p:tick"); // 0.3 before the pause + 0.2 after
    EXPECT_EQ(log.size(), 6u);
}

TEST_F(SchedulerTest, TargetsAddedPausedWaitForResume) {
    Probe* p = probe("p");
    scheduler.scheduleUpdateForTarget(p, 0, true);
    steps(2, 0.1f);
    EXPECT_TRUE(log.empty());
    scheduler.resumeTarget(p);
    steps(1, 0.1f);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(SchedulerTest, UnscheduleDuringUpdateSkipsTheVictimAndKeepsTheCallerAlive) {
    bool destroyed = false;
    // Created without probe(), so that no autorelease pool reference keeps it alive and the moment
    // of its destruction can be seen.
    Probe* self = new Probe(&log, "self", &destroyed);
    Probe* victim = probe("victim");
    // Starts as true so that the test also fails if the hook never runs.
    bool destroyedInsideCall = true;
    self->onCall = [&] {
        scheduler.unscheduleAllForTarget(victim);
        scheduler.unscheduleAllForTarget(self);
        destroyedInsideCall = destroyed;
    };
    scheduler.scheduleUpdateForTarget(self, 0, false);
    scheduler.scheduleUpdateForTarget(victim, 1, false);
    scheduler.scheduleSelector(schedule_selector(Probe::tick), victim, 0, false);
    self->release(); // the scheduler holds the only reference now
    // The scheduler has to keep self alive until its call returns, although the hook has just
    // removed the last entry for it, and must let go before update() returns. The victim loses
    // both its update and its tick in this same frame.
    scheduler.update(0.1f);
    EXPECT_FALSE(destroyedInsideCall);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(log, std::vector<std::string>{"self:update"});
    steps(2, 0.1f);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(SchedulerTest, ScheduledDuringUpdateRunsFromTheNextFrame) {
    Probe* first = probe("first");
    Probe* late = probe("late");
    first->onCall = [&] {
        // Priority -5 would put late before first, but the frame under way doesn't pick it up. In
        // the second frame it does run ahead of first, and its tick follows both updates.
        scheduler.scheduleUpdateForTarget(late, -5, false);
        scheduler.scheduleSelector(schedule_selector(Probe::tick), late, 0, false);
        first->onCall = nullptr;
    };
    scheduler.scheduleUpdateForTarget(first, 0, false);
    scheduler.update(0.1f);
    EXPECT_EQ(log, std::vector<std::string>{"first:update"});
    scheduler.update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"first:update", "late:update", "first:update",
                                             "late:tick"}));
}

TEST_F(SchedulerTest, UnscheduleOneSelectorKeepsTheOthers) {
    Probe* p = probe("p");
    scheduler.scheduleSelector(schedule_selector(Probe::tick), p, 0, false);
    scheduler.scheduleSelector(schedule_selector(Probe::other), p, 0, false);
    scheduler.unscheduleSelector(schedule_selector(Probe::tick), p);
    scheduler.update(0.1f);
    EXPECT_EQ(log, std::vector<std::string>{"p:other"});
}

TEST_F(SchedulerTest, TargetsAreReleasedWhenUnscheduled) {
    Probe* p = probe("p");
    unsigned int before = p->retainCount();
    scheduler.scheduleUpdateForTarget(p, 0, false);
    scheduler.scheduleSelector(schedule_selector(Probe::tick), p, 0, false);
    // One reference is held for the update entry and one for the selector entry, even though both
    // have the same target.
    EXPECT_EQ(p->retainCount(), before + 2);
    scheduler.unscheduleAllForTarget(p);
    EXPECT_EQ(p->retainCount(), before);
}

TEST_F(SchedulerTest, TimeScaleMultipliesTheDelta) {
    Probe* p = probe("p");
    scheduler.setTimeScale(2.0f);
    scheduler.scheduleUpdateForTarget(p, 0, false);
    scheduler.update(0.1f);
    EXPECT_FLOAT_EQ(p->deltas[0], 0.2f);
}

TEST_F(SchedulerTest, ScriptSchedulesCallTheEngineAndReleaseTheirHandler) {
    RecordingScriptEngine* engine = RecordingScriptEngine::install();
    // The returned id names the entry and is what unscheduleScriptEntry() takes; 7 is the script
    // handler.
    unsigned int every = scheduler.scheduleScriptFunc(7, 0, false);
    scheduler.scheduleScriptFunc(8, 0.25f, false);
    scheduler.scheduleScriptFunc(9, 0, true);
    steps(3, 0.1f);
    std::vector<int> handlers;
    for (const auto& call : engine->calls) {
        EXPECT_EQ(call.what, "schedule");
        handlers.push_back(call.handler);
    }
    // Handler 7 runs in all three frames, handler 8 once its 0.25 s are exceeded in the third, and
    // handler 9 was added paused. The value passed to handler 8 is therefore the 0.3 s that really
    // passed, not its interval.
    EXPECT_EQ(handlers, (std::vector<int>{7, 7, 7, 8}));
    EXPECT_NEAR(engine->calls.back().value, 0.3, 1e-5);
    scheduler.unscheduleScriptEntry(every);
    EXPECT_EQ(engine->removedHandlers, std::vector<int>{7});
    engine->calls.clear();
    // Handler 8 stays silent here: even if the 0.05 s it ran over were carried on, 0.05 + 0.1 is
    // below 0.25.
    steps(1, 0.1f);
    EXPECT_TRUE(engine->calls.empty());
}

} // namespace
