#pragma once
// Instant actions that call a member function of a target object (retained until the
// action dies): CallFunc without arguments, CallFuncN with the action's target node.
#include "stage/actions/ActionInstant.h"

namespace stage {

using SEL_CallFunc = void (Ref::*)();
using SEL_CallFuncN = void (Ref::*)(Node*);
#define callfunc_selector(SEL) (static_cast<::stage::SEL_CallFunc>(&SEL))
#define callfuncN_selector(SEL) (static_cast<::stage::SEL_CallFuncN>(&SEL))

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(Ref* target, SEL_CallFunc selector);
    ~CallFunc() override;

    void update(float time) override;
    // Makes the call.
    virtual void execute();
    Ref* getTargetCallback() const { return m_pSelectorTarget; }

protected:
    bool initWithTarget(Ref* target);
    Ref* m_pSelectorTarget = nullptr;

private:
    SEL_CallFunc m_pCallFunc = nullptr;
};

class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(Ref* target, SEL_CallFuncN selector);
    void execute() override;

private:
    SEL_CallFuncN m_pCallFuncN = nullptr;
};

} // namespace stage
