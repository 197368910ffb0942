/*
 * Adds only creation; ActionInterval keeps the time and the inherited update() does nothing.
 */
#include "stage/actions/DelayTime.h"

namespace stage {

DelayTime* DelayTime::create(float duration) {
    return createIntervalAction<DelayTime>(duration);
}

} // namespace stage
