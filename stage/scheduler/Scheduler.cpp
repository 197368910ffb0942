/*
 * Keeps three lists of schedules (per-frame targets, selector timers grouped by target, script
 * functions) and walks them in that order on each update. Schedule calls add entries and take a
 * reference on the target; unschedule calls only set deleted flags, and purge is the one place
 * that erases entries and gives back targets and script handlers. The updating flag joins the two:
 * while it is set, unschedule calls leave the purge to the end of update, so a target stays alive
 * while its own callback runs.
 */
#include "stage/scheduler/Scheduler.h"

#include "stage/base/Assert.h"
#include "stage/base/Selector.h"
#include "stage/script/ScriptEngine.h"

#include <algorithm>

namespace stage {
namespace {

// Frame deltas are float: a sum of them may fall short of an interval by rounding only.
constexpr double kTimeTolerance = 1e-6;

// When a repeating timer is due. Shared by selector timers and script schedules.
struct TimerClock {
    float interval = 0;
    float delay = 0;
    unsigned int repeat = kRepeatForever;
    double elapsed = 0;
    unsigned int fired = 0;
    // While set, delay stands in for interval, which affects the first firing only.
    bool delayPending = false;

    void reset(float interval_, unsigned int repeat_, float delay_) {
        interval = interval_;
        repeat = repeat_;
        delay = delay_;
        delayPending = delay_ > 0;
        elapsed = 0;
        fired = 0;
    }
    // True when the timer fires in this step; firedDelta is the time the call covers.
    bool advance(float dt, float& firedDelta) {
        // With interval 0.5 and steps of 0.2, elapsed reaches 0.2, 0.4, then 0.6: the timer fires
        // with firedDelta 0.6 and starts again from 0. The extra 0.1 is not carried over, and a
        // step longer than several intervals still fires once, with the whole time in firedDelta.
        // An interval of 0 fires on every step, even one of length 0.
        elapsed += dt;
        if (elapsed < (delayPending ? delay : interval) - kTimeTolerance)
            return false;
        firedDelta = static_cast<float>(elapsed);
        elapsed = 0;
        delayPending = false;
        ++fired;
        return true;
    }
    // The first firing is not a repeat, hence the strict comparison: repeat 2 is exhausted at
    // fired 3, and repeat 0 after a single call.
    bool exhausted() const { return repeat != kRepeatForever && fired > repeat; }
};

// target is a plain pointer that stands for one counted reference, taken when the entry is made
// and released by purge, so an entry must not be erased anywhere else.
struct UpdateEntry {
    Ref* target;
    int priority;
    bool paused;
    bool deleted = false;
};

struct SelectorTimer {
    SEL_SCHEDULE selector;
    TimerClock clock;
    bool deleted = false;
};

// One per target, holding a single reference however many timers it has. paused covers all of
// them, and the element goes when purge finds timers empty.
struct TargetTimers {
    Ref* target;
    bool paused;
    std::vector<std::shared_ptr<SelectorTimer>> timers;
};

struct ScriptEntry {
    unsigned int id;
    int handler;
    bool paused;
    TimerClock clock;
    bool deleted = false;
};

} // namespace

// Entries are shared so that an update can walk a snapshot while callbacks schedule and
// unschedule. A removal during an update only marks the entry; the entry (and the
// reference it holds on its target) goes away after the update.
struct Scheduler::Impl {
    std::vector<std::shared_ptr<UpdateEntry>> updates; // by priority, then arrival
    std::vector<std::shared_ptr<TargetTimers>> timerTargets;
    std::vector<std::shared_ptr<ScriptEntry>> scripts;
    unsigned int nextScriptID = 1;
    bool updating = false;

    std::shared_ptr<UpdateEntry> findUpdate(const Ref* target) const {
        for (const auto& e : updates)
            if (e->target == target)
                return e;
        return nullptr;
    }
    std::shared_ptr<TargetTimers> findTimers(const Ref* target) const {
        for (const auto& e : timerTargets)
            if (e->target == target)
                return e;
        return nullptr;
    }
    void purge();
};

namespace {
// A handler of 0 means there is no script function to give back; without a running engine nothing
// is done either.
void releaseScriptHandler(int handler) {
    if (!handler)
        return;
    if (ScriptEngine* engine = ScriptEngineManager::sharedManager()->getScriptEngine())
        engine->removeLuaHandler(handler);
}
} // namespace

// Erases flagged entries from all three lists first, collecting what they held in local vectors. A
// release may destroy a target whose destructor unschedules and so enters purge again; by then the
// lists are consistent and the erased entries are gone, so nothing is released twice.
void Scheduler::Impl::purge() {
    std::vector<Ref*> released;
    updates.erase(std::remove_if(updates.begin(), updates.end(),
                                 [&](const std::shared_ptr<UpdateEntry>& e) {
                                     if (e->deleted)
                                         released.push_back(e->target);
                                     return e->deleted;
                                 }),
                  updates.end());
    for (auto& element : timerTargets) {
        auto& timers = element->timers;
        timers.erase(
            std::remove_if(timers.begin(), timers.end(),
                           [](const std::shared_ptr<SelectorTimer>& t) { return t->deleted; }),
            timers.end());
    }
    // Must follow the erase of the timers above, since an element is dropped only once its last
    // timer is gone. An element that lost every old timer but gained a new one in the same update
    // therefore stays, with its reference.
    timerTargets.erase(std::remove_if(timerTargets.begin(), timerTargets.end(),
                                      [&](const std::shared_ptr<TargetTimers>& e) {
                                          if (e->timers.empty())
                                              released.push_back(e->target);
                                          return e->timers.empty();
                                      }),
                       timerTargets.end());
    std::vector<int> handlers;
    scripts.erase(std::remove_if(scripts.begin(), scripts.end(),
                                 [&](const std::shared_ptr<ScriptEntry>& e) {
                                     if (e->deleted)
                                         handlers.push_back(e->handler);
                                     return e->deleted;
                                 }),
                  scripts.end());
    // Released last: a target's destructor may unschedule again.
    for (Ref* target : released)
        target->release();
    for (int handler : handlers)
        releaseScriptHandler(handler);
}

Scheduler::Scheduler() : m_impl(new Impl()) {}

Scheduler::~Scheduler() {
    // The entries hold plain pointers and handler numbers, so destroying the lists alone would
    // release neither the targets nor the script functions.
    unscheduleAll();
}

void Scheduler::scheduleSelector(SEL_SCHEDULE selector, Ref* target, float interval, bool paused) {
    scheduleSelector(selector, target, interval, kRepeatForever, 0, paused);
}

void Scheduler::scheduleSelector(SEL_SCHEDULE selector, Ref* target, float interval,
                                 unsigned int repeat, float delay, bool paused) {
    STAGE_ASSERT(selector && target, "Argument must be non-nil");
    auto element = m_impl->findTimers(target);
    if (!element) {
        element = std::make_shared<TargetTimers>();
        element->target = retained(target);
        element->paused = paused;
        m_impl->timerTargets.push_back(element);
    }
    for (auto& timer : element->timers) {
        // A timer flagged as deleted does not count as scheduled, so a callback can unschedule its
        // selector and schedule it again within one update and gets a fresh timer. For a live one
        // the clock runs on: with 0.4 s elapsed and no delay pending, a new interval of 0.3 is due
        // on the next step.
        if (timer->selector == selector && !timer->deleted) {
            // Already scheduled: only the interval changes.
            timer->clock.interval = interval;
            return;
        }
    }
    auto timer = std::make_shared<SelectorTimer>();
    timer->selector = selector;
    timer->clock.reset(interval, repeat, delay);
    element->timers.push_back(timer);
}

void Scheduler::scheduleUpdateForTarget(Ref* target, int priority, bool paused) {
    STAGE_ASSERT(target, "Argument must be non-nil");
    if (auto existing = m_impl->findUpdate(target)) {
        existing->deleted = false;
        return;
    }
    auto entry = std::make_shared<UpdateEntry>();
    entry->target = retained(target);
    entry->priority = priority;
    entry->paused = paused;
    auto& updates = m_impl->updates;
    // The list must stay sorted for this search. upper_bound places the entry after those of equal
    // priority: adding 0 to priorities -1, 0, 5 puts it just before the 5, which keeps order of
    // arrival.
    auto pos = std::upper_bound(
        updates.begin(), updates.end(), priority,
        [](int p, const std::shared_ptr<UpdateEntry>& e) { return p < e->priority; });
    updates.insert(pos, entry);
}

void Scheduler::unscheduleSelector(SEL_SCHEDULE selector, Ref* target) {
    if (!selector || !target)
        return;
    auto element = m_impl->findTimers(target);
    if (!element)
        return;
    for (auto& timer : element->timers)
        if (timer->selector == selector)
            timer->deleted = true;
    // Outside an update the purge runs at once, so the target may lose its last reference, and be
    // destroyed, before this call returns.
    if (!m_impl->updating)
        m_impl->purge();
}

void Scheduler::unscheduleUpdateForTarget(const Ref* target) {
    if (!target)
        return;
    // target is only compared by address here; the reference is released through the entry's own
    // pointer.
    if (auto entry = m_impl->findUpdate(target))
        entry->deleted = true;
    if (!m_impl->updating)
        m_impl->purge();
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    if (!target)
        return;
    if (auto element = m_impl->findTimers(target))
        for (auto& timer : element->timers)
            timer->deleted = true;
    if (auto entry = m_impl->findUpdate(target))
        entry->deleted = true;
    if (!m_impl->updating)
        m_impl->purge();
}

void Scheduler::unscheduleAll() {
    for (auto& entry : m_impl->updates)
        entry->deleted = true;
    for (auto& element : m_impl->timerTargets)
        for (auto& timer : element->timers)
            timer->deleted = true;
    for (auto& entry : m_impl->scripts)
        entry->deleted = true;
    if (!m_impl->updating)
        m_impl->purge();
}

unsigned int Scheduler::scheduleScriptFunc(int handler, float interval, bool paused) {
    auto entry = std::make_shared<ScriptEntry>();
    // Ids count up from 1 and are not reused when an entry goes, so an old id does not hit a later
    // schedule.
    entry->id = m_impl->nextScriptID++;
    entry->handler = handler;
    entry->paused = paused;
    // Script schedules have no delay and no repeat limit; they run until they are unscheduled.
    entry->clock.reset(interval, kRepeatForever, 0);
    m_impl->scripts.push_back(entry);
    return entry->id;
}

void Scheduler::unscheduleScriptEntry(unsigned int entryID) {
    for (auto& entry : m_impl->scripts)
        if (entry->id == entryID)
            entry->deleted = true;
    if (!m_impl->updating)
        m_impl->purge();
}

void Scheduler::pauseTarget(Ref* target) {
    // Either lookup may find nothing, as a target can have timers, a per-frame update, both or
    // neither. Script schedules belong to no target and are not affected.
    if (auto element = m_impl->findTimers(target))
        element->paused = true;
    if (auto entry = m_impl->findUpdate(target))
        entry->paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    if (auto element = m_impl->findTimers(target))
        element->paused = false;
    if (auto entry = m_impl->findUpdate(target))
        entry->paused = false;
}

bool Scheduler::isTargetPaused(Ref* target) {
    // The timers' flag is asked first and decides alone when the target has both kinds of
    // schedule; a target with no schedule counts as not paused.
    if (auto element = m_impl->findTimers(target))
        return element->paused;
    if (auto entry = m_impl->findUpdate(target))
        return entry->paused;
    return false;
}

void Scheduler::update(float dt) {
    // A nested call would clear updating and purge while the outer one is still walking its
    // entries.
    STAGE_ASSERT(!m_impl->updating, "Scheduler::update is not re-entrant");
    m_impl->updating = true;
    // Scaled once for all three kinds of schedule: at scale 0.5 a timer of 1 s takes 2 s of real
    // time.
    dt *= m_fTimeScale;

    // What is scheduled from inside this update runs from the next one on.
    auto updates = m_impl->updates;
    auto elements = m_impl->timerTargets;
    // Copying elements copies only pointers, so each timer list needs its own copy; otherwise a
    // callback that schedules on the same target would grow the vector being walked. timersOf[i]
    // belongs to elements[i].
    std::vector<std::vector<std::shared_ptr<SelectorTimer>>> timersOf;
    for (auto& element : elements)
        timersOf.push_back(element->timers);
    auto scripts = m_impl->scripts;

    // Per-frame targets by priority.
    for (auto& entry : updates)
        if (!entry->paused && !entry->deleted)
            entry->target->update(dt);

    // Interval selectors, target by target.
    for (size_t i = 0; i < elements.size(); ++i) {
        auto& element = elements[i];
        for (auto& timer : timersOf[i]) {
            // Checked on every timer: a callback may pause its target or unschedule others.
            if (element->paused || timer->deleted)
                continue;
            float firedDelta = 0;
            if (!timer->clock.advance(dt, firedDelta))
                continue;
            // Flagged before the call, so that the last callback can schedule the same selector
            // anew instead of only changing the interval of a finished timer. The target's
            // reference lasts until the purge below.
            if (timer->clock.exhausted())
                timer->deleted = true;
            callSelector(element->target, timer->selector, firedDelta);
        }
    }

    // Script schedules.
    for (auto& entry : scripts) {
        if (entry->paused || entry->deleted)
            continue;
        float firedDelta = 0;
        if (!entry->clock.advance(dt, firedDelta))
            continue;
        // The clock has already advanced, so a firing that finds no engine is dropped, not made up
        // later.
        if (ScriptEngine* engine = ScriptEngineManager::sharedManager()->getScriptEngine())
            engine->executeSchedule(entry->handler, firedDelta);
    }

    // Cleared before the purge so that a target's destructor that unschedules has its own entries
    // purged at once, not left flagged until the next update.
    m_impl->updating = false;
    m_impl->purge();
}

} // namespace stage
