#pragma once
// Delivers touches to delegates. Targeted delegates come first, lower priority values
// before higher, equal priorities in order of registration; a targeted delegate that
// claims a touch and swallows keeps it from every later delegate. The standard delegates
// then get the touches nobody swallowed. Delegates may be added or removed from inside
// a callback: a removed delegate gets no further call, an added one joins the next event.
#include "stage/base/Ref.h"
#include "stage/script/ScriptEngine.h"

#include <memory>
#include <vector>

namespace stage {

class Touch;
class TouchDelegate;

class TouchDispatcher : public Ref {
public:
    TouchDispatcher();
    ~TouchDispatcher() override;

    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void addStandardDelegate(TouchDelegate* delegate, int priority);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    bool hasDelegate(const TouchDelegate* delegate) const;

    void dispatch(TouchEventType type, const std::vector<Touch*>& touches);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace stage
