#include "stage/actions/ActionInterval.h"

#include <algorithm>
#include <cfloat>

namespace stage {

bool ActionInterval::initWithDuration(float duration) {
    m_fDuration = duration > 0 ? duration : FLT_EPSILON;
    m_elapsed = 0;
    return true;
}

// Frame deltas are float: their sum may fall short of the duration by rounding only.
bool ActionInterval::isDone() {
    return m_elapsed >= m_fDuration - 1e-6;
}

void ActionInterval::startWithTarget(ActionTarget* target) {
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0;
}

void ActionInterval::step(float dt) {
    m_elapsed += std::max(0.0f, dt);
    update(isDone() ? 1.0f : static_cast<float>(m_elapsed / m_fDuration));
}

} // namespace stage
