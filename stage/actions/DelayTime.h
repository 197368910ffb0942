#pragma once
// Waits for its duration and does nothing.
#include "stage/actions/ActionInterval.h"

namespace stage {

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
};

} // namespace stage
