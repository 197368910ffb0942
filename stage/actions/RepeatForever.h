#pragma once
// Restarts an interval action each time it ends, carrying the overshoot of the step
// into the next round. Never done.
#include "stage/actions/ActionInterval.h"

namespace stage {

class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;
    bool initWithAction(ActionInterval* action);

    ActionInterval* getInnerAction() const { return m_pInnerAction; }

    bool isDone() override { return false; }
    void startWithTarget(ActionTarget* target) override;
    void stop() override;
    void step(float dt) override;

private:
    ActionInterval* m_pInnerAction = nullptr;
};

} // namespace stage
