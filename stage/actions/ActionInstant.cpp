/*
 * Turns one step of any length into update(1), the finished state.
 */
#include "stage/actions/ActionInstant.h"

namespace stage {

void ActionInstant::step(float dt) {
    (void)dt;
    update(1);
}

} // namespace stage
