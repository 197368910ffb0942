#pragma once
// The instant action that calls a member function of a target object (retained until the
// action dies) without arguments.
#include "stage/actions/ActionInstant.h"

namespace stage {

using SEL_CallFunc = void (Ref::*)();
#define callfunc_selector(SEL) (static_cast<::stage::SEL_CallFunc>(&SEL))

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

} // namespace stage
