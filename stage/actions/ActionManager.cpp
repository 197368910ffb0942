/*
 * Keeps one entry per target with its list of actions and steps them on each update(). addAction()
 * retains both objects and starts the action; update() steps the listed actions, then stops and
 * removes those that are done. Single removals go through Impl::removeAt() and bulk ones swap the
 * list out, but both end in dropIfEmpty(), which gives up the target along with its last action.
 * Nothing here locks, so calls must not overlap between threads.
 */
#include "stage/actions/ActionManager.h"

#include "stage/actions/Action.h"
#include "stage/actions/ActionTarget.h"
#include "stage/base/Assert.h"
#include "stage/platform/Log.h"

#include <algorithm>
#include <vector>

namespace stage {
namespace {
// References are counted by hand: the entry owns one on target and one on each listed action. The
// paused flag covers the whole list.
struct TargetActions {
    ActionTarget* target;
    bool paused;
    std::vector<Action*> actions;
};
} // namespace

// Targets in order of their first action. A target entry lives while it has actions;
// update walks snapshots, so that steps may add or remove actions of any target.
struct ActionManager::Impl {
    std::vector<std::shared_ptr<TargetActions>> targets;

    // Compares addresses without dereferencing target; callers get their own shared_ptr, which
    // keeps the entry valid after it leaves the list.
    std::shared_ptr<TargetActions> find(const ActionTarget* target) const {
        for (const auto& e : targets)
            if (e->target == target)
                return e;
        return nullptr;
    }
    // Drops the entry of a target without actions (and its reference on the target).
    void dropIfEmpty(const std::shared_ptr<TargetActions>& element) {
        if (!element->actions.empty())
            return;
        auto it = std::find(targets.begin(), targets.end(), element);
        if (it == targets.end())
            return;
        // element must not refer to a slot inside targets, because it is still read after this
        // erase.
        targets.erase(it);
        element->target->release();
    }
    void removeAt(const std::shared_ptr<TargetActions>& element, size_t index) {
        Action* action = element->actions[index];
        // The action leaves the list before its release, so a destructor that calls back into the
        // manager no longer finds it there.
        element->actions.erase(element->actions.begin() + static_cast<long>(index));
        action->release();
        dropIfEmpty(element);
    }
};

ActionManager::ActionManager() : m_impl(new Impl()) {}

ActionManager::~ActionManager() {
    removeAllActions();
}

void ActionManager::addAction(Action* action, ActionTarget* target, bool paused) {
    STAGE_ASSERT(action && target, "Argument must be non-nil");
    // The second test catches an action running elsewhere: if it runs on A and is added to B, the
    // search under B fails but the one under A succeeds.
    if (isRunning(action, target) || isRunning(action, action->getOriginalTarget())) {
        // One action has one target and one place in its steps: a second start would
        // move it from the node it runs on, which keeps stepping it.
        logPrint(LOG_ERROR, "ActionManager", "the action is already running");
        return;
    }
    auto element = m_impl->find(target);
    if (!element) {
        element = std::make_shared<TargetActions>();
        element->target = retained(target);
        // The argument counts only when the entry is created; later actions of the same target
        // follow the flag already stored.
        element->paused = paused;
        m_impl->targets.push_back(element);
    }
    element->actions.push_back(retained(action));
    // Starting records the original target, which removeAction() later uses to find the entry.
    action->startWithTarget(target);
}

bool ActionManager::isRunning(const Action* action, const ActionTarget* target) const {
    auto element = target ? m_impl->find(target) : nullptr;
    return element && std::find(element->actions.begin(), element->actions.end(), action) !=
                          element->actions.end();
}

void ActionManager::removeAllActions() {
    // Works on a copy because each removal erases from the real list.
    auto targets = m_impl->targets;
    for (auto& element : targets)
        removeAllActionsFromTarget(element->target);
}

void ActionManager::removeAllActionsFromTarget(ActionTarget* target) {
    auto element = m_impl->find(target);
    if (!element)
        return;
    // Keeps the target alive while its actions are released.
    target->retain();
    std::vector<Action*> actions;
    // Emptying the entry first lets it be dropped before any action is released, so destructors
    // that call back do not meet a half-cleared list.
    actions.swap(element->actions);
    m_impl->dropIfEmpty(element);
    for (Action* action : actions)
        action->release();
    target->release();
}

void ActionManager::removeAction(Action* action) {
    if (!action)
        return;
    // Searches by the original target because stop() has already cleared the current one when
    // update() removes a finished action.
    auto element = m_impl->find(action->getOriginalTarget());
    if (!element)
        return;
    auto& actions = element->actions;
    auto it = std::find(actions.begin(), actions.end(), action);
    if (it != actions.end())
        m_impl->removeAt(element, static_cast<size_t>(it - actions.begin()));
}

void ActionManager::removeActionByTag(int tag, ActionTarget* target) {
    auto element = m_impl->find(target);
    if (!element)
        return;
    for (size_t i = 0; i < element->actions.size(); ++i) {
        if (element->actions[i]->getTag() == tag) {
            // Removes the first match only. The loop has to end here, as the indices have shifted
            // and the entry may be gone.
            m_impl->removeAt(element, i);
            return;
        }
    }
}

// Returns the earliest added match without retaining it for the caller, or null if there is none.
Action* ActionManager::getActionByTag(int tag, ActionTarget* target) const {
    auto element = m_impl->find(target);
    if (!element)
        return nullptr;
    for (Action* action : element->actions)
        if (action->getTag() == tag)
            return action;
    return nullptr;
}

unsigned int ActionManager::numberOfRunningActionsInTarget(ActionTarget* target) const {
    auto element = m_impl->find(target);
    return element ? static_cast<unsigned int>(element->actions.size()) : 0;
}

void ActionManager::pauseTarget(ActionTarget* target) {
    // Without an entry nothing is remembered, so pausing a target before its first action has no
    // effect.
    if (auto element = m_impl->find(target))
        element->paused = true;
}

void ActionManager::resumeTarget(ActionTarget* target) {
    if (auto element = m_impl->find(target))
        element->paused = false;
}

void ActionManager::update(float dt) {
    auto targets = m_impl->targets;
    for (auto& element : targets) {
        ActionTarget* target = element->target;
        target->retain();
        // Taken when the target's turn comes: an action that a step adds to its own target waits
        // for the next update, while one added to a listed target further on still runs in this
        // one.
        std::vector<Action*> actions = element->actions;
        for (Action* action : actions)
            retained(action);
        for (Action* action : actions) {
            // Skip what an earlier step removed, and stop when the target was paused.
            auto& live = element->actions;
            if (element->paused)
                break;
            if (std::find(live.begin(), live.end(), action) == live.end())
                continue;
            action->step(dt);
            if (!action->isDone())
                continue;
            // Searched again because the step itself may have removed the action, which must then
            // not be stopped or removed a second time.
            auto it = std::find(live.begin(), live.end(), action);
            if (it == live.end())
                continue;
            action->stop();
            removeAction(action);
        }
        for (Action* action : actions)
            action->release();
        // Comes last because removing the final action has already given up the entry's own
        // reference.
        target->release();
    }
}

} // namespace stage
