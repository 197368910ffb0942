#pragma once
// An action that completes in the step that starts it.
#include "stage/actions/Action.h"

namespace stage {

class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() override { return true; }
    void step(float dt) override;
};

} // namespace stage
