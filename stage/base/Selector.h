#pragma once
// Selectors: member-function pointers of Ref that the engine calls back.
//
// callSelector takes the receiver as an argument, so it is evaluated once before the
// call. Written inline as (object->member->*selector)(...), gcc's -fsanitize=vptr
// evaluates the receiver expression only on the virtual-function path of the
// member-pointer dispatch; a non-virtual selector is then entered with an unset `this`.
#include "stage/base/Ref.h"

#include <utility>

namespace stage {

// A selector the scheduler calls with the time since its last call.
using SEL_SCHEDULE = void (Ref::*)(float);
#define schedule_selector(SEL) (static_cast<::stage::SEL_SCHEDULE>(&SEL))

template <typename Selector, typename... Args>
inline void callSelector(Ref* receiver, Selector selector, Args&&... args) {
    (receiver->*selector)(std::forward<Args>(args)...);
}

} // namespace stage
