#include "stage/actions/ActionInterval.h"

#include <algorithm>
#include <cfloat>

namespace stage {

bool ActionInterval::initWithDuration(float duration) {
    m_fDuration = duration > 0 ? duration : FLT_EPSILON;
    m_elapsed = 0;
    return true;
}

bool ActionInterval::isDone() { return m_elapsed >= m_fDuration; }

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0;
}

void ActionInterval::step(float dt) {
    m_elapsed += std::max(0.0f, dt);
    update(static_cast<float>(std::min(1.0, m_elapsed / m_fDuration)));
}

} // namespace stage
