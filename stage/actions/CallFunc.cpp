/*
 * Calls a stored member function when update() runs, whatever the progress value. The object
 * called is held separately from the action's own target, so the two may differ.
 */
#include "stage/actions/CallFunc.h"

#include "stage/base/Assert.h"
#include "stage/base/Selector.h"

namespace stage {

CallFunc* CallFunc::create(Ref* target, SEL_CallFunc selector) {
    return createAutoreleased<CallFunc>([&](CallFunc* action) {
        action->m_pCallFunc = selector;
        return action->initWithTarget(target);
    });
}

CallFunc::~CallFunc() {
    // Balances the reference taken in initWithTarget().
    releaseAndClear(m_pSelectorTarget);
}

bool CallFunc::initWithTarget(Ref* target) {
    STAGE_ASSERT(target, "CallFunc needs a target");
    assignRetained(m_pSelectorTarget, target);
    return true;
}

void CallFunc::update(float time) {
    (void)time;
    execute();
}

void CallFunc::execute() {
    // A null selector makes the action finish without a call.
    if (m_pCallFunc)
        callSelector(m_pSelectorTarget, m_pCallFunc);
}

} // namespace stage
