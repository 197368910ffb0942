#pragma once
// Calls a selector (a member-function pointer of Ref) on its receiver.
//
// The receiver arrives as an argument, so it is evaluated once before the call. Written
// inline as (object->member->*selector)(...), gcc's -fsanitize=vptr evaluates the
// receiver expression only on the virtual-function path of the member-pointer dispatch;
// a non-virtual selector is then entered with an uninitialised `this`.
#include "stage/base/Ref.h"

#include <utility>

namespace stage {

template <typename Selector, typename... Args>
inline void callSelector(Ref* receiver, Selector selector, Args&&... args) {
    (receiver->*selector)(std::forward<Args>(args)...);
}

} // namespace stage
