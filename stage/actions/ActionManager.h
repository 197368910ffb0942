#pragma once
// Runs the actions of every target node once per frame. Targets and actions are retained
// while they have entries; actions may be added or removed from inside an action's step.
#include "stage/base/Ref.h"

#include <memory>

namespace stage {

class Action;
class ActionTarget;

class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    // Starts action on target; a paused target keeps its actions until resumed. An
    // action already running (on this target or another) is refused, logged.
    void addAction(Action* action, ActionTarget* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(ActionTarget* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, ActionTarget* target);
    Action* getActionByTag(int tag, ActionTarget* target) const;
    unsigned int numberOfRunningActionsInTarget(ActionTarget* target) const;
    void pauseTarget(ActionTarget* target);
    void resumeTarget(ActionTarget* target);

    // Steps every action of every running target by dt.
    void update(float dt) override;

private:
    bool isRunning(const Action* action, const ActionTarget* target) const;

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace stage
