/*
 * Collects Lua garbage on a separate thread in short slices, so that no long collection stops a
 * frame. The thread sleeps for the interval, skips its turn while paused or while frames are slow,
 * and otherwise runs one full cycle. A cycle waits for a frame signal before a slice and holds the
 * script lock only during that slice. scheduler supplies the frame time that the thread checks,
 * and finish must stop and join the thread before the Lua state is closed.
 */
#include "script_support/LuaGCAsync.h"
#include "devtools/QnRestrict.h"
#include "script_support/LuaEngine.h"
#include "stage/script/ScriptEngine.h"

#include "script_support/LuaAutoMutex.h"
#include "script_support/ScriptLock.h"
#include "stage/base/Clock.h"
#include "stage/director/Director.h"
#include "stage/director/FrameSemaphore.h"
#include "stage/platform/Log.h"
#include "stage/scheduler/Scheduler.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <lua.hpp>
#include <string>

namespace {
// A slice steps the collector while no more than this many milliseconds have passed.
constexpr int32_t kSliceMillis = 2;
// How often a collector waiting for a frame looks at the stop flag.
constexpr unsigned int kStopPollMillis = 100;
} // namespace

LuaGCAsync* LuaGCAsync::create(lua_State* state, stage::Clock* clock) {
    auto* gc = new LuaGCAsync(state, clock);
    gc->autorelease();
    return gc;
}

LuaGCAsync::LuaGCAsync(lua_State* state, stage::Clock* clock) : m_state(state), m_pClock(clock) {
    QnRestrict::sharedRestrict()->addListener("engine", this,
                                              restrict_selector(LuaGCAsync::listenRestrict));
}

void LuaGCAsync::listenRestrict(QnRestrictNotify* notify) {
    const std::string command = notify->getSeparate(0);
    if (command == "interval") {
        const int seconds = atoi(notify->getSeparate(1).c_str());
        // atoi gives 0 for text that is not a number, so such a command leaves the interval
        // unchanged.
        if (seconds != 0)
            setInterval(static_cast<float>(seconds));
    } else if (command == "close") {
        auto* engine = dynamic_cast<LuaEngine*>(
            stage::ScriptEngineManager::sharedManager()->getScriptEngine());
        if (engine)
            engine->closeState();
    }
}

LuaGCAsync::~LuaGCAsync() {
    finish();
}

void LuaGCAsync::start() {
    if (m_bStarted)
        return;
    m_bStarted = true;
    stage::Director* director = stage::Director::sharedDirector();
    director->getScheduler()->scheduleSelector(schedule_selector(LuaGCAsync::scheduler), this, 0,
                                               false);
    // The semaphore and the cleared stop flag must be ready before the thread exists, as it uses
    // both without checking. Clearing the flag also allows a start after a finish.
    stage::assignRetained(m_pFrameSemaphore, director->getFrameSemaphore());
    m_stop = false;
    m_bThreadStarted = pthread_create(&m_thread, nullptr, &LuaGCAsync::threadEntry, this) == 0;
    if (!m_bThreadStarted)
        stage::logPrint(stage::LOG_ERROR, "LuaEngine", "LUA GC thread not started");
}

void LuaGCAsync::finish() {
    // The console's entry holds this object: it goes with the collector's work.
    QnRestrict* console = QnRestrict::sharedRestrict();
    // The entry is removed only if it still points here, so a collector that registered later
    // keeps its own.
    if (console->listenerTarget("engine") == this)
        console->removeListener("engine");
    // A second call ends here, which lets the destructor call finish after closeState already has.
    if (!m_bStarted)
        return;
    m_bStarted = false;
    if (m_bThreadStarted) {
        {
            std::lock_guard<std::mutex> lock(m_sleepMutex);
            // Set under the sleep mutex so that the change cannot fall between the sleeper's test
            // of the flag and its wait, where the notification would be missed.
            m_stop = true;
        }
        m_sleepCond.notify_all();
        // After the join the thread can no longer touch the semaphore or the state, so both may be
        // released.
        pthread_join(m_thread, nullptr);
        m_bThreadStarted = false;
    }
    stage::releaseAndClear(m_pFrameSemaphore);
    stage::Director::sharedDirector()->getScheduler()->unscheduleSelector(
        schedule_selector(LuaGCAsync::scheduler), this);
}

void LuaGCAsync::pause() {
    m_paused = true;
}
void LuaGCAsync::resume() {
    m_paused = false;
}

float LuaGCAsync::getInterval() const {
    return m_fInterval;
}
void LuaGCAsync::setInterval(float seconds) {
    m_fInterval = seconds;
}
float LuaGCAsync::getFluency() const {
    return m_fFluency;
}
void LuaGCAsync::setFluency(float seconds) {
    m_fFluency = seconds;
}

void LuaGCAsync::scheduler(float dt) {
    m_fFrameDelta = dt;
}

void* LuaGCAsync::threadEntry(void* self) {
    static_cast<LuaGCAsync*>(self)->threadRun();
    return nullptr;
}

void LuaGCAsync::threadRun() {
    float elapsed = 0;
    while (!m_stop) {
        // Read again on each round, so setInterval takes effect at the next sleep. An interval of
        // 0.5 sleeps 500 ms.
        float interval = m_fInterval;
        sleepMillis(static_cast<unsigned int>(interval * 1000));
        elapsed += interval;
        if (m_stop)
            return;
        // Pausing delays collection but does not stop it: once the summed intervals exceed
        // m_fPauseLimit, a cycle may run even while paused, which bounds how long garbage can pile
        // up.
        if (m_paused && elapsed <= m_fPauseLimit)
            continue;
        // Runs only while the last frame was shorter than the fluency limit. elapsed is not reset
        // on a skip, so a paused collector past its limit tries again after the next interval.
        if (!(m_fFrameDelta < m_fFluency))
            continue;
        elapsed = 0;
        if (!runCycle())
            return;
    }
}

bool LuaGCAsync::runCycle() {
    int steps = 0;
    int32_t totalPause = 0, maxPause = 0;
    double collected = 0.0; // KB
    double current = 0.0;   // MB
    bool done = false;
    while (!done) {
        if (!waitForFrame())
            return false;
        // Taken after the frame wait and released at the end of the loop body, so scripts can run
        // while the collector waits for the next frame.
        LuaAutoMutex lock(getScriptLock());
        int kbBefore = lua_gc(m_state, LUA_GCCOUNT, 0);
        int bytesBefore = lua_gc(m_state, LUA_GCCOUNTB, 0);
        uint32_t t0 = nowMillis();
        while (millisSince(t0) <= kSliceMillis) {
            // LUA_GCSTEP returns 1 when a step finishes the cycle. Otherwise stepping goes on
            // through 2 ms and ends at 3, and the cycle continues in the next slice.
            if (lua_gc(m_state, LUA_GCSTEP, 1)) {
                done = true;
                break;
            }
        }
        int32_t pause = millisSince(t0);
        maxPause = std::max(maxPause, pause);
        totalPause += pause;
        ++steps;
        int kbAfter = lua_gc(m_state, LUA_GCCOUNT, 0);
        int bytesAfter = lua_gc(m_state, LUA_GCCOUNTB, 0);
        current = kbAfter / 1024.0 + bytesAfter / 1024.0 / 1024.0;
        // GCCOUNT gives whole KB and GCCOUNTB the remaining bytes: from 3000 KB and 512 bytes to
        // 2900 KB and 0 bytes adds 100.5. Memory that scripts allocate between slices is not part
        // of the sum.
        collected += (kbBefore - kbAfter) + (bytesBefore - bytesAfter) / 1024.0;
    }
    stage::logPrint(stage::LOG_DEBUG, "LuaEngine",
                    "LUA GC steps:%d, total pause:%d(ms), max pause:%d(ms), collected:%f(K) "
                    "current:%f(M)!",
                    steps, totalPause, maxPause, collected, current);
    return true;
}

bool LuaGCAsync::waitForFrame() {
    // Posts made before ready() belong to frames that are already over.
    m_pFrameSemaphore->ready();
    // The wait is cut into 100 ms pieces because finish does not signal this semaphore; without
    // the timeout, a join could hang when no more frames come.
    while (!m_pFrameSemaphore->waitFor(kStopPollMillis))
        if (m_stop)
            return false;
    return !m_stop;
}

void LuaGCAsync::sleepMillis(unsigned int milliseconds) {
    if (m_pClock) {
        // This path does not use the condition variable, so a stop is noticed only after the
        // clock's sleep returns.
        m_pClock->sleepMillis(milliseconds);
        return;
    }
    std::unique_lock<std::mutex> lock(m_sleepMutex);
    // The predicate ends the wait at once if stop was set before it began, and ignores spurious
    // wakeups.
    m_sleepCond.wait_for(lock, std::chrono::milliseconds(milliseconds),
                         [this] { return m_stop.load(); });
}

uint32_t LuaGCAsync::nowMillis() const {
    stage::Clock* clock = m_pClock ? m_pClock : stage::Clock::system();
    return static_cast<uint32_t>(clock->nowMillis());
}

int32_t LuaGCAsync::millisSince(uint32_t start) const {
    // The 32-bit millisecond count wraps; the difference stays right.
    return static_cast<int32_t>(nowMillis() - start);
}
