#pragma once
// Base of every action: it acts on a target between startWithTarget() and stop(),
// is stepped with the frame delta by the action manager and says when it is done.
#include "stage/base/Ref.h"

namespace stage {

class ActionTarget;

enum { kActionTagInvalid = -1 };

class Action : public Ref {
public:
    virtual bool isDone();
    virtual void startWithTarget(ActionTarget* target);
    // Called by the action manager when the action is done or removed.
    virtual void stop();
    // One frame of dt seconds.
    virtual void step(float dt);
    // The action's progress: 0 at the start, 1 at the end.
    void update(float time) override;

    // Not retained: the action manager keeps the target alive while it has actions.
    ActionTarget* getTarget() const { return m_pTarget; }
    void setTarget(ActionTarget* target) { m_pTarget = target; }
    ActionTarget* getOriginalTarget() const { return m_pOriginalTarget; }
    int getTag() const { return m_nTag; }
    void setTag(int tag) { m_nTag = tag; }

protected:
    ActionTarget* m_pOriginalTarget = nullptr;
    ActionTarget* m_pTarget = nullptr;
    int m_nTag = kActionTagInvalid;
};

// An action with a duration in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_fDuration; }
    void setDuration(float duration) { m_fDuration = duration; }

protected:
    float m_fDuration = 0;
};

} // namespace stage
