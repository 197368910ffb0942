#pragma once
// Named notifications to observers: a target with a member function, a name and an
// optional object filter. An observer with a filter gets the posts of that name made
// with that object or with no object; one without a filter gets every post of the name.
// Observers may add or remove observers (themselves too) while a post is delivered: a
// removed observer gets no further call, an added one gets the next post.
#include "stage/base/Ref.h"

#include <memory>
#include <string>

namespace stage {

using SEL_CallFuncO = void (Ref::*)(Ref*);
#define callfuncO_selector(SEL) (static_cast<::stage::SEL_CallFuncO>(&SEL))

class NotificationCenter : public Ref {
public:
    static NotificationCenter* sharedNotificationCenter();
    static void purgeNotificationCenter();

    NotificationCenter();
    ~NotificationCenter() override;

    // Neither target nor object is retained: an observer removes itself before it dies.
    // Nothing when target already observes name.
    void addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name, Ref* object);
    void removeObserver(Ref* target, const std::string& name);
    // Returns how many observers of target were removed.
    int removeAllObservers(Ref* target);
    // Calls each matching observer with the posted object.
    void postNotification(const std::string& name);
    void postNotification(const std::string& name, Ref* object);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace stage
