/*
 * Gives actions empty steps and an immediate finish by default; stop() clears the current target
 * but keeps the original one.
 */
#include "stage/actions/Action.h"

namespace stage {

bool Action::isDone() {
    return true;
}

void Action::startWithTarget(ActionTarget* target) {
    m_pOriginalTarget = m_pTarget = target;
}

void Action::stop() {
    m_pTarget = nullptr;
}

void Action::step(float dt) {
    (void)dt;
}

void Action::update(float time) {
    (void)time;
}

} // namespace stage
