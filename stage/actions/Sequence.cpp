/*
 * Plays two retained actions as one by cutting the time from 0 to 1 at the first action's share of
 * the total duration. The create functions refuse unplayable input and fold longer lists into
 * nested pairs, so update has just two halves to choose from. startWithTarget must run first: it
 * works out the cut and marks both halves as not started. update then starts and ends the inner
 * actions as time crosses the cut.
 */
#include "stage/actions/Sequence.h"

#include "stage/actions/DelayTime.h"
#include "stage/actions/RepeatForever.h"
#include "stage/base/Array.h"
#include "stage/base/Assert.h"
#include "stage/platform/Log.h"

#include <vector>

namespace stage {

namespace {

// A sequence plays its actions one after the other: one that never ends would hold back
// the rest for ever, and none at all leaves nothing to play.
bool playable(const FiniteTimeAction* action) {
    const char* refusal = !action                                      ? "no action"
                          : dynamic_cast<const RepeatForever*>(action) ? "an action that never ends"
                                                                       : nullptr;
    if (refusal)
        logPrint(LOG_ERROR, "Sequence", "not created: %s in the sequence", refusal);
    return !refusal;
}

} // namespace

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    if (!playable(first) || !playable(second))
        return nullptr;
    Sequence* sequence = new Sequence();
    sequence->initWithTwoActions(first, second);
    sequence->autorelease();
    return sequence;
}

Sequence* Sequence::createFromRange(FiniteTimeAction* const* begin, FiniteTimeAction* const* end) {
    if (begin == end)
        return nullptr;
    if (end - begin == 1)
        return createWithTwoActions(*begin, DelayTime::create(0));
    FiniteTimeAction* prev = *begin;
    // Each turn makes what is built so far the first half of a new pair. A refused action turns
    // prev into null, which ends the loop and is returned. After at least one turn a non-null prev
    // is a Sequence, so the static_cast below holds.
    for (auto it = begin + 1; prev && it != end; ++it)
        prev = createWithTwoActions(prev, *it);
    return static_cast<Sequence*>(prev);
}

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return createFromRange(actions.begin(), actions.end());
}

Sequence* Sequence::create(Array* actions) {
    if (!actions)
        return nullptr;
    std::vector<FiniteTimeAction*> list;
    for (Ref* action : *actions) {
        auto* finite = dynamic_cast<FiniteTimeAction*>(action);
        if (!finite) {
            logPrint(LOG_ERROR, "Sequence", "not created: the array holds something not an action");
            return nullptr;
        }
        list.push_back(finite);
    }
    return createFromRange(list.data(), list.data() + list.size());
}

Sequence::~Sequence() {
    releaseAndClear(m_pActions[0]);
    releaseAndClear(m_pActions[1]);
}

bool Sequence::initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    STAGE_ASSERT(first && second, "Sequence needs two actions");
    float d = first->getDuration() + second->getDuration();
    ActionInterval::initWithDuration(d);
    m_pActions[0] = retained(first);
    m_pActions[1] = retained(second);
    return true;
}

void Sequence::startWithTarget(ActionTarget* target) {
    ActionInterval::startWithTarget(target);
    // Two instant actions: the first is over as soon as the sequence starts.
    m_split = m_fDuration > 0 ? m_pActions[0]->getDuration() / m_fDuration : 0;
    m_last = -1;
}

void Sequence::stop() {
    // The running inner action stops with the sequence.
    if (m_last >= 0)
        m_pActions[m_last]->stop();
    ActionInterval::stop();
}

// With durations of 1 s and 3 s the split is 0.25: time 0.1 gives the first action 0.4, and time
// 0.5 gives the second 0.25 / 0.75, about 0.33. A time exactly at the split belongs to the second.
void Sequence::update(float time) {
    int found;
    float innerTime;
    if (time < m_split) {
        found = 0;
        innerTime = m_split != 0 ? time / m_split : 1;
    } else {
        found = 1;
        // A split of 1 means the second action takes no time, like the zero delay paired with a
        // single action. It goes straight to its end, which also avoids a division by zero.
        innerTime = m_split == 1 ? 1 : (time - m_split) / (1 - m_split);
    }
    if (found == 1) {
        // The first action ends before the second starts, even when a long step jumped
        // over it entirely.
        if (m_last == -1) {
            m_pActions[0]->startWithTarget(m_pTarget);
            m_pActions[0]->update(1);
            m_pActions[0]->stop();
        } else if (m_last == 0) {
            m_pActions[0]->update(1);
            m_pActions[0]->stop();
        }
    }
    // A half that is already done gets no further updates while time stays within it.
    if (found == m_last && m_pActions[found]->isDone())
        return;
    if (found != m_last)
        m_pActions[found]->startWithTarget(m_pTarget);
    m_pActions[found]->update(innerTime);
    m_last = found;
}

} // namespace stage
