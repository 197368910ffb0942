/*
 * Keeps observers in one list in the order they were added and delivers a post by walking a copy
 * of it. Removal takes an entry out of the live list and also flags it, which is how a delivery
 * already under way learns of it.
 */
#include "stage/director/NotificationCenter.h"

#include "stage/base/Assert.h"
#include "stage/base/Selector.h"
#include "stage/base/SharedInstance.h"

#include <algorithm>
#include <vector>

namespace stage {
namespace {
struct Observer {
    Ref* target;
    SEL_CallFuncO selector;
    std::string name;
    Ref* object;
    bool removed = false;
};
} // namespace

struct NotificationCenter::Impl {
    std::vector<std::shared_ptr<Observer>> observers;

    template <typename Match> int removeIf(Match match) {
        int removed = 0;
        observers.erase(std::remove_if(observers.begin(), observers.end(),
                                       [&](const std::shared_ptr<Observer>& o) {
                                           if (!match(*o))
                                               return false;
                                           // The entry is shared with any copy postNotification()
                                           // is walking, so the flag reaches a post in progress
                                           // after the entry has left the list.
                                           o->removed = true;
                                           ++removed;
                                           return true;
                                       }),
                        observers.end());
        return removed;
    }
};

NotificationCenter* NotificationCenter::sharedNotificationCenter() {
    return SharedInstance<NotificationCenter>::get();
}

void NotificationCenter::purgeNotificationCenter() {
    SharedInstance<NotificationCenter>::purge();
}

NotificationCenter::NotificationCenter() : m_impl(new Impl()) {}

NotificationCenter::~NotificationCenter() = default;

void NotificationCenter::addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name,
                                     Ref* object) {
    STAGE_ASSERT(target && selector, "Argument must be non-nil");
    // Only target and name are compared: a second call with another selector or object filter
    // changes nothing, and the first registration stays.
    for (const auto& o : m_impl->observers)
        if (o->target == target && o->name == name)
            return;
    auto observer = std::make_shared<Observer>();
    observer->target = target;
    observer->selector = selector;
    observer->name = name;
    observer->object = object;
    m_impl->observers.push_back(std::move(observer));
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    m_impl->removeIf([&](const Observer& o) { return o.target == target && o.name == name; });
}

int NotificationCenter::removeAllObservers(Ref* target) {
    return m_impl->removeIf([&](const Observer& o) { return o.target == target; });
}

void NotificationCenter::postNotification(const std::string& name) {
    postNotification(name, nullptr);
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // Copies the shared pointers, so callbacks can grow or shrink the live list without disturbing
    // this loop, and a removed entry stays readable.
    auto observers = m_impl->observers;
    for (const auto& o : observers) {
        if (o->removed || o->name != name)
            continue;
        // With a filter of A, a post with B is skipped, while posts with A or with null get
        // through.
        if (o->object && object && o->object != object)
            continue;
        callSelector(o->target, o->selector, object);
    }
}

} // namespace stage
