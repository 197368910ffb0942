#include "stage/scene/CallFuncN.h"

#include "stage/base/Selector.h"
#include "stage/scene/Node.h"

namespace stage {

CallFuncN* CallFuncN::create(Ref* target, SEL_CallFuncN selector) {
    return createAutoreleased<CallFuncN>([&](CallFuncN* action) {
        action->m_pCallFuncN = selector;
        return action->initWithTarget(target);
    });
}

void CallFuncN::execute() {
    // The scene's actions run on nodes; another kind of target is called with none.
    if (m_pCallFuncN)
        callSelector(m_pSelectorTarget, m_pCallFuncN, dynamic_cast<Node*>(m_pTarget));
}

} // namespace stage
