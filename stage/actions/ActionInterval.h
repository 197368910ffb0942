#pragma once
// An action that runs for its duration: each step adds the frame delta to the elapsed
// time and updates the action with the elapsed fraction, clamped to [0, 1].
#include "stage/actions/Action.h"

#include <utility>

namespace stage {

class ActionInterval : public FiniteTimeAction {
public:
    // A zero duration becomes the smallest positive one, so that update(1) still comes.
    bool initWithDuration(float duration);
    float getElapsed() const { return static_cast<float>(m_elapsed); }

    bool isDone() override;
    void startWithTarget(ActionTarget* target) override;
    void step(float dt) override;

protected:
    // Double precision so that many small frame deltas add up to the duration exactly
    // enough (90 steps of 1/30 s end a 3 s action).
    double m_elapsed = 0;
};

// Creates an autoreleased T initialised with its initWithDuration(args...).
template <typename T, typename... Args> T* createIntervalAction(Args&&... args) {
    T* action = new T();
    action->initWithDuration(std::forward<Args>(args)...);
    action->autorelease();
    return action;
}

} // namespace stage
