#pragma once
// The instant action that calls a member function of a target object with the action's
// target node.
#include "stage/actions/CallFunc.h"

namespace stage {

class Node;

using SEL_CallFuncN = void (Ref::*)(Node*);
#define callfuncN_selector(SEL) (static_cast<::stage::SEL_CallFuncN>(&SEL))

class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(Ref* target, SEL_CallFuncN selector);
    void execute() override;

private:
    SEL_CallFuncN m_pCallFuncN = nullptr;
};

} // namespace stage
