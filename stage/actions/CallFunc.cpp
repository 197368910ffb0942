#include "stage/actions/CallFunc.h"

#include "stage/base/Assert.h"
#include "stage/base/Selector.h"

namespace stage {

CallFunc* CallFunc::create(Ref* target, SEL_CallFunc selector) {
    CallFunc* action = new CallFunc();
    action->initWithTarget(target);
    action->m_pCallFunc = selector;
    action->autorelease();
    return action;
}

CallFunc::~CallFunc() {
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
    if (m_pCallFunc)
        callSelector(m_pSelectorTarget, m_pCallFunc);
}

CallFuncN* CallFuncN::create(Ref* target, SEL_CallFuncN selector) {
    CallFuncN* action = new CallFuncN();
    action->initWithTarget(target);
    action->m_pCallFuncN = selector;
    action->autorelease();
    return action;
}

void CallFuncN::execute() {
    if (m_pCallFuncN)
        callSelector(m_pSelectorTarget, m_pCallFuncN, m_pTarget);
}

} // namespace stage
