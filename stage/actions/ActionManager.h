#pragma once
// Runs the actions of every target node once per frame. Targets and actions are retained
// while they have entries; actions may be added or removed from inside an action's step.
#include "stage/base/Ref.h"

#include <memory>

namespace stage {

class Action;
class Node;

class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    // Starts action on target; a paused target keeps its actions until resumed.
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, Node* target) const;
    unsigned int numberOfRunningActionsInTarget(Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // Steps every action of every running target by dt.
    void update(float dt) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace stage
