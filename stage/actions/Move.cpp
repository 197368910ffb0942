/*
 * Places the target at its start position plus a fraction of an offset. MoveBy is given the
 * offset; MoveTo derives it at the start, then shares the same update().
 */
#include "stage/actions/Move.h"

#include "stage/actions/ActionTarget.h"

namespace stage {

MoveBy* MoveBy::create(float duration, const Point& delta) {
    return createIntervalAction<MoveBy>(duration, delta);
}

bool MoveBy::initWithDuration(float duration, const Point& delta) {
    ActionInterval::initWithDuration(duration);
    m_delta = delta;
    return true;
}

void MoveBy::startWithTarget(ActionTarget* target) {
    ActionInterval::startWithTarget(target);
    m_startPosition = target->getPosition();
}

void MoveBy::update(float time) {
    // Computed from the start position, so rounding does not build up and position changes made
    // between steps are overwritten.
    if (m_pTarget)
        m_pTarget->setPosition(m_startPosition + m_delta * time);
}

MoveTo* MoveTo::create(float duration, const Point& position) {
    return createIntervalAction<MoveTo>(duration, position);
}

bool MoveTo::initWithDuration(float duration, const Point& position) {
    ActionInterval::initWithDuration(duration);
    m_endPosition = position;
    return true;
}

void MoveTo::startWithTarget(ActionTarget* target) {
    MoveBy::startWithTarget(target);
    // Needs the start position the base call just recorded: from x 10 to 110 the offset is 100, so
    // time 0.25 gives 35.
    m_delta = m_endPosition - m_startPosition;
}

} // namespace stage
