/*
 * Sends touches first to targeted delegates, one touch at a time, and then hands what is left to
 * the standard delegates as a group. Each registration is a shared Handler, held in one of two
 * lists sorted by priority, that also remembers which touches its delegate claimed. A claim made
 * when a touch begins decides who sees its later moves and its end. Dispatch works on copies of
 * both lists, and the removed flag in the shared handlers carries removals into those copies.
 */
#include "stage/input/TouchDispatcher.h"

#include "stage/base/Assert.h"
#include "stage/base/Touch.h"
#include "stage/input/TouchDelegate.h"

#include <algorithm>

namespace stage {
namespace {
struct Handler {
    // Not owned: a delegate must be removed before it is destroyed.
    TouchDelegate* delegate;
    int priority;
    bool swallows;
    bool removed = false;
    std::vector<Touch*> claimed; // retained

    // Runs once the list and any dispatch copy have let go of the handler, and gives back claims
    // on touches that had not ended. Removing a delegate sends it no touchCancelled().
    ~Handler() {
        for (Touch* touch : claimed)
            touch->release();
    }
    bool releaseClaim(Touch* touch) {
        auto it = std::find(claimed.begin(), claimed.end(), touch);
        if (it == claimed.end())
            return false;
        // Erased before the release, so the list never holds a touch that may be gone.
        claimed.erase(it);
        touch->release();
        return true;
    }
};

using HandlerList = std::vector<std::shared_ptr<Handler>>;

void insertByPriority(HandlerList& list, std::shared_ptr<Handler> handler) {
    // upper_bound finds the first handler with a greater priority, so equals keep their order:
    // adding another 0 to 0, 0, 5 puts it at index 2, before the 5.
    auto pos =
        std::upper_bound(list.begin(), list.end(), handler->priority,
                         [](int p, const std::shared_ptr<Handler>& h) { return p < h->priority; });
    list.insert(pos, std::move(handler));
}

void addHandler(const TouchDispatcher& dispatcher, HandlerList& list, TouchDelegate* delegate,
                int priority, bool swallows) {
    STAGE_ASSERT(delegate, "Argument must be non-nil");
    // Looks in both lists, so a delegate cannot be targeted and standard at once.
    STAGE_ASSERT(!dispatcher.hasDelegate(delegate), "delegate already added to touch dispatcher");
    auto handler = std::make_shared<Handler>();
    handler->delegate = delegate;
    handler->priority = priority;
    handler->swallows = swallows;
    insertByPriority(list, std::move(handler));
}

bool eraseDelegate(HandlerList& list, const TouchDelegate* delegate) {
    auto it = std::find_if(list.begin(), list.end(), [&](const std::shared_ptr<Handler>& h) {
        return h->delegate == delegate;
    });
    if (it == list.end())
        return false;
    (*it)->removed = true;
    list.erase(it);
    return true;
}

// One touch through the targeted delegates; true when a delegate swallowed it.
bool dispatchTargeted(const HandlerList& handlers, TouchEventType type, Touch* touch) {
    // A handler that did not claim the touch is passed over for its later events, and so is one
    // added after the touch began.
    for (const auto& h : handlers) {
        if (h->removed)
            continue;
        bool claimed = false;
        if (type == TOUCH_BEGAN) {
            claimed = h->delegate->touchBegan(touch);
            // A delegate that removed itself in touchBegan() gets no claim recorded, but its
            // answer still counts for swallowing below.
            if (claimed && !h->removed)
                h->claimed.push_back(retained(touch));
        } else if (std::find(h->claimed.begin(), h->claimed.end(), touch) != h->claimed.end()) {
            claimed = true;
            if (type == TOUCH_MOVED) {
                h->delegate->touchMoved(touch);
            } else {
                // The claim ends first: the callback may remove the delegate.
                touch->retain();
                // Gives up the claim's reference; the extra one taken above keeps the touch alive
                // through the callback.
                h->releaseClaim(touch);
                if (type == TOUCH_ENDED)
                    h->delegate->touchEnded(touch);
                else
                    h->delegate->touchCancelled(touch);
                touch->release();
            }
        }
        // Applies to every event type, so a swallowed touch stays hidden from later delegates from
        // its beginning to its end. A claim without swallowing lets it travel on.
        if (claimed && h->swallows)
            return true;
    }
    return false;
}

void dispatchStandard(TouchDelegate* delegate, TouchEventType type,
                      const std::vector<Touch*>& touches) {
    switch (type) {
    case TOUCH_BEGAN:
        delegate->touchesBegan(touches);
        break;
    case TOUCH_MOVED:
        delegate->touchesMoved(touches);
        break;
    case TOUCH_ENDED:
        delegate->touchesEnded(touches);
        break;
    case TOUCH_CANCELLED:
        delegate->touchesCancelled(touches);
        break;
    }
}
} // namespace

struct TouchDispatcher::Impl {
    HandlerList targeted;
    HandlerList standard;
};

TouchDispatcher::TouchDispatcher() : m_impl(new Impl()) {}

TouchDispatcher::~TouchDispatcher() = default;

bool TouchDispatcher::hasDelegate(const TouchDelegate* delegate) const {
    auto has = [&](const HandlerList& list) {
        return std::any_of(list.begin(), list.end(), [&](const std::shared_ptr<Handler>& h) {
            return h->delegate == delegate;
        });
    };
    return has(m_impl->targeted) || has(m_impl->standard);
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority,
                                          bool swallowsTouches) {
    addHandler(*this, m_impl->targeted, delegate, priority, swallowsTouches);
}

void TouchDispatcher::addStandardDelegate(TouchDelegate* delegate, int priority) {
    addHandler(*this, m_impl->standard, delegate, priority, false);
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    if (!delegate)
        return;
    // One delegate sits in one list at most, so the standard list is searched only when the
    // targeted one did not have it.
    if (!eraseDelegate(m_impl->targeted, delegate))
        eraseDelegate(m_impl->standard, delegate);
}

void TouchDispatcher::removeAllDelegates() {
    // The flags are set before the lists are cleared because a dispatch in progress still walks
    // its own copies and would go on calling these delegates.
    for (auto& h : m_impl->targeted)
        h->removed = true;
    for (auto& h : m_impl->standard)
        h->removed = true;
    m_impl->targeted.clear();
    m_impl->standard.clear();
}

void TouchDispatcher::dispatch(TouchEventType type, const std::vector<Touch*>& touches) {
    if (touches.empty())
        return;
    // Snapshots: callbacks may change the lists; the entries stay valid through them.
    HandlerList targeted = m_impl->targeted;
    HandlerList standard = m_impl->standard;
    // Collects the touches nobody swallowed. If the first of two is swallowed, the standard
    // delegates get a group of one; if both are, they are not called.
    std::vector<Touch*> remaining;
    for (Touch* touch : touches)
        if (!dispatchTargeted(targeted, type, touch))
            remaining.push_back(touch);
    if (remaining.empty())
        return;
    // The flag is read just before each call, so a delegate removed by an earlier callback of the
    // same event is skipped.
    for (const auto& h : standard)
        if (!h->removed)
            dispatchStandard(h->delegate, type, remaining);
}

} // namespace stage
