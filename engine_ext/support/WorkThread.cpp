/*
 * Spreads a job over scheduler ticks. A start method picks how to notify and schedules schaduler,
 * which runs steps until the time budget is spent, then reports progress, or -1 when the job is
 * done. A listener may restart the job from inside that report, so the code after it tests
 * m_started before it unschedules or releases anything. The total must be above zero before a
 * start.
 */
#include "support/WorkThread.h"

#include "stage/base/Assert.h"
#include "stage/base/Clock.h"
#include "stage/director/Director.h"
#include "stage/scheduler/Scheduler.h"
#include "stage/script/ScriptEngine.h"

#include <cmath>

namespace stage {
namespace {
ScriptEngine* scriptEngine() {
    return ScriptEngineManager::sharedManager()->getScriptEngine();
}
} // namespace

WorkThread::~WorkThread() {
    releaseAndClear(m_pTarget);
    releaseScriptHandler();
}

bool WorkThread::init(float interval) {
    m_fInterval = interval;
    return true;
}

void WorkThread::cleanup() {
    m_sTotal = 0;
    m_nCurrent = 0;
    m_started = false;
}

void WorkThread::step(int index) {
    m_nCurrent = index + 1;
}

void WorkThread::schaduler(float dt) {
    m_fElapsed += dt;
    if (m_fElapsed < m_fInterval)
        return;
    // Whole intervals are used up; the remainder carries into the next tick.
    m_fElapsed =
        m_fInterval > 0 ? m_fElapsed - std::floor(m_fElapsed / m_fInterval) * m_fInterval : 0;
    // Taken before the loop, so the listener hears how many steps were done before this tick.
    int progress = m_nCurrent;
    Clock* clock = Clock::timer();
    int64_t begin = clock->nowMicros();
    while (m_nCurrent < m_sTotal) {
        int i = m_nCurrent;
        // Advanced before the step, so the loop moves on even if an override does not call
        // WorkThread::step.
        m_nCurrent = i + 1;
        step(i);
        // Tested after a step, so each tick with work left runs at least one, and a long step can
        // overrun the budget.
        if (clock->nowMicros() - begin > kStepBudgetMicros)
            break;
    }
    if (m_nCurrent >= m_sTotal) {
        progress = -1;
        // Runs before the report, because it clears m_started and the counters; a listener can
        // then add work and start again at once.
        cleanup();
    }
    if (m_pNotify)
        (this->*m_pNotify)(progress);
    // A listener may have filled and started the job anew; its tick must stay scheduled.
    if (progress < 0 && !m_started)
        unscheduleTick();
}

void WorkThread::targetNotify(int value) {
    if (!m_pTarget)
        return;
    // Held for the call: the selector may start the job anew with another target.
    Ref* target = retained(m_pTarget);
    (target->*m_pSelector)(value);
    if (value < 0 && !m_started) {
        m_pTarget = nullptr;
        m_pSelector = nullptr;
        // Gives up the reference that m_pTarget held; the release below gives up the one taken for
        // this call.
        target->release();
    }
    target->release();
}

void WorkThread::scriptNotify(int value) {
    // Copied because the script function may replace or release the member during the call.
    int handler = m_nScriptHandler;
    if (!handler)
        return;
    if (ScriptEngine* engine = scriptEngine())
        engine->executeFunctionWithIntegerData(handler, value);
    // The function may have stopped the job (releasing the handler) or started it anew.
    if (value < 0 && !m_started && m_nScriptHandler == handler)
        releaseScriptHandler();
}

void WorkThread::_startWithNotify(void (WorkThread::*notify)(int)) {
    STAGE_ASSERT(!m_started && m_sTotal > 0, "already started or total equal to zero!");
    m_pNotify = notify;
    m_started = true;
    m_fElapsed = 0;
    Director::sharedDirector()->getScheduler()->scheduleSelector(
        schedule_selector(WorkThread::schaduler), this, 0, false);
}

void WorkThread::start(Ref* target, SEL_WorkNotify selector) {
    assignRetained(m_pTarget, target);
    m_pSelector = selector;
    _startWithNotify(&WorkThread::targetNotify);
}

void WorkThread::startWithScriptFunc(int handler) {
    // The previous handler is removed first, as overwriting its number would leave it registered.
    releaseScriptHandler();
    m_nScriptHandler = handler;
    _startWithNotify(&WorkThread::scriptNotify);
}

void WorkThread::stop() {
    if (int handler = m_nScriptHandler) {
        // The script function gets -2 for a stopped job, distinct from the -1 of a finished one. A
        // target set through start is not told.
        if (ScriptEngine* engine = scriptEngine())
            engine->executeFunctionWithIntegerData(handler, -2);
        if (m_nScriptHandler == handler)
            releaseScriptHandler();
    }
    unscheduleTick();
}

void WorkThread::unscheduleTick() {
    Director::sharedDirector()->getScheduler()->unscheduleSelector(
        schedule_selector(WorkThread::schaduler), this);
}

void WorkThread::releaseScriptHandler() {
    if (!m_nScriptHandler)
        return;
    if (ScriptEngine* engine = scriptEngine())
        engine->removeLuaHandler(m_nScriptHandler);
    // Zeroed so that a second call, such as the destructor's after stop, does nothing.
    m_nScriptHandler = 0;
}

} // namespace stage
