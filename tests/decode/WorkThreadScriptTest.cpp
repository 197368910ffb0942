/*
 * Drives a stepwise job with a script function as its listener and checks the numbers the function
 * receives: the step index for progress, -1 at the end and -2 after a stop. SlowJob uses up a
 * working tick with one step, so a frame of 0.05 s matches one step. The script collects the
 * values in seen, and the registry slot of the listener shows whether the job has let it go.
 */
#include "EngineFixture.h"
#include "ScriptTestEngine.h"

#include "stage/scheduler/Scheduler.h"
#include "stage/script/ObjectRecords.h"
#include "support/WorkThread.h"

#include <optional>

namespace {

// Steps of 6 ms each, one per working tick.
class SlowJob : public stage::WorkThread {
public:
    SlowJob(stage_test::VirtualClock& clock, int steps) : m_clock(clock) {
        // The interval equals the step of frames(), so working ticks and frames coincide.
        init(0.05f);
        m_sTotal = steps;
    }
    void step(int index) override {
        WorkThread::step(index);
        // Moving the clock by 6 ms exceeds the tick's budget of 5 ms, which ends the tick after
        // this step.
        m_clock.advanceMillis(6);
    }

private:
    stage_test::VirtualClock& m_clock;
};

// A script listener through the real script engine: the function appends what it gets.
class WorkThreadScriptTest : public stage_test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        script.emplace();
        script->run("seen = {} function listen(v) seen[#seen + 1] = v end");
    }
    void TearDown() override {
        // The job goes first, while the engine that holds its listener still exists. The pointer
        // is not checked, so a test has to create a job.
        job->release();
        script.reset();
        EngineFixture::TearDown();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            director()->getScheduler()->update(0.05f);
    }
    std::string seen() { return script->eval("table.concat(seen, ',')"); }
    // A handler is a registry index. The slot still equals listen while the reference is held;
    // once freed it holds something else. This works for handlers made from the global listen.
    bool handlerReleased(int handler) {
        return script->eval("debug.getregistry()[" + std::to_string(handler) + "] ~= listen") ==
               "true";
    }

    std::optional<ScriptTestEngine> script;
    SlowJob* job = nullptr;
};

TEST_F(WorkThreadScriptTest, ScriptListenerGetsProgressThenMinusOne) {
    job = new SlowJob(clock, 3);
    int handler = script->handler("listen");
    job->startWithScriptFunc(handler);
    frames(5);
    // Three steps give three reports, with -1 in place of index 2; the two spare frames add
    // nothing.
    EXPECT_EQ(seen(), "0,1,-1");
    EXPECT_TRUE(handlerReleased(handler));
}

TEST_F(WorkThreadScriptTest, StopTellsMinusTwoOnceAndNeverMinusOne) {
    job = new SlowJob(clock, 3);
    int handler = script->handler("listen");
    job->startWithScriptFunc(handler);
    // Stopping before the first frame reports -2 at once, and neither the later frames nor the
    // second stop add to it.
    job->stop();
    frames(3);
    job->stop();
    EXPECT_EQ(seen(), "-2");
    EXPECT_TRUE(handlerReleased(handler));
    EXPECT_EQ(job->getCurrent(), 0);
}

TEST_F(WorkThreadScriptTest, StopFromTheListenerItself) {
    job = new SlowJob(clock, 3);
    // The listener stops the job from inside the first progress notification.
    lua_CFunction stopJob = [](lua_State* L) {
        static_cast<SlowJob*>(lua_touserdata(L, lua_upvalueindex(1)))->stop();
        return 0;
    };
    script->withState([&](lua_State* L) {
        lua_pushlightuserdata(L, job);
        lua_pushcclosure(L, stopJob, 1);
        lua_setglobal(L, "stopJob");
    });
    // The stop calls this same function again with -2; the test for v >= 0 keeps that nested call
    // from stopping the job once more.
    job->startWithScriptFunc(
        script->handler("function(v) seen[#seen + 1] = v if v >= 0 then stopJob() end end"));
    frames(3);
    EXPECT_EQ(seen(), "0,-2");
    EXPECT_EQ(job->getCurrent(), 1);
}
// The binding of the job class: a script starts and stops a job it was handed, and a
// start the job cannot take is a script error.
TEST_F(WorkThreadScriptTest, ScriptsStartAndStopAJobThroughItsBinding) {
    job = new SlowJob(clock, 3);
    SlowJob empty(clock, 0);
    script->withState([&](lua_State* L) {
        stage::pushRefObject(L, job, "WorkThread");
        lua_setglobal(L, "job");
        stage::pushRefObject(L, &empty, "WorkThread");
        lua_setglobal(L, "empty");
    });
    EXPECT_EQ("", script->run("job:startWithScriptFunc(listen)"));
    frames(2);
    EXPECT_EQ("", script->run("job:stop()"));
    frames(3);
    EXPECT_EQ(seen(), "0,1,-2");
    // The stopped job still counts as started, so it cannot be started again as it is. The last
    // case passes an object of another class.
    const std::pair<const char*, const char*> refused[] = {
        {"job:startWithScriptFunc(listen)", "already started"},
        {"empty:startWithScriptFunc(listen)", "nothing to do"},
        {"WorkThread.startWithScriptFunc(Node:create(), listen)", "startWithScriptFunc"},
    };
    for (const auto& r : refused)
        EXPECT_NE(std::string::npos, script->run(r.first).find(r.second)) << r.first;
    EXPECT_EQ(seen(), "0,1,-2");
}

} // namespace
