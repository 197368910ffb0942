/*
 * Wraps one retained inner action and hands start, stop and step on to it. Its step does not call
 * the base class, so the inner action alone keeps the time of the current round.
 */
#include "stage/actions/RepeatForever.h"

#include "stage/base/Assert.h"

namespace stage {

RepeatForever* RepeatForever::create(ActionInterval* action) {
    RepeatForever* repeat = new RepeatForever();
    repeat->initWithAction(action);
    repeat->autorelease();
    return repeat;
}

RepeatForever::~RepeatForever() {
    releaseAndClear(m_pInnerAction);
}

bool RepeatForever::initWithAction(ActionInterval* action) {
    STAGE_ASSERT(action, "RepeatForever needs an action");
    ActionInterval::initWithDuration(action->getDuration());
    assignRetained(m_pInnerAction, action);
    return true;
}

void RepeatForever::startWithTarget(ActionTarget* target) {
    ActionInterval::startWithTarget(target);
    m_pInnerAction->startWithTarget(target);
}

void RepeatForever::stop() {
    m_pInnerAction->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    m_pInnerAction->step(dt);
    if (!m_pInnerAction->isDone())
        return;
    // One restart per step: a step longer than a whole round does not loop here.
    float overshoot = m_pInnerAction->getElapsed() - m_pInnerAction->getDuration();
    // The finished round is stopped before the same action starts again. If the inner action lasts
    // 1 s and has 1.2 s elapsed, the new round begins with a step of 0.2 s.
    m_pInnerAction->stop();
    m_pInnerAction->startWithTarget(m_pTarget);
    m_pInnerAction->step(overshoot > 0 ? overshoot : 0);
}

} // namespace stage
