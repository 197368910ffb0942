/*
 * Checks which observers a post reaches, by event name and by object, and what happens when
 * observers come and go during a post. Observer stores the objects it is sent and can run a hook,
 * through which a test changes the registrations from inside a callback. The center is shared, and
 * the fixture purges it after each test.
 */
#include "EngineFixture.h"

#include "stage/director/NotificationCenter.h"

#include <functional>
#include <vector>

using namespace stage;
using namespace stage_test;

namespace {

class Observer : public Ref {
public:
    void onNotice(Ref* object) {
        // Stored before the hook runs, so a call that removes its own observer still counts.
        received.push_back(object);
        if (onCall)
            onCall();
    }
    std::vector<Ref*> received;
    std::function<void()> onCall;
};

class NotificationCenterTest : public EngineFixture {
protected:
    NotificationCenter* center() { return NotificationCenter::sharedNotificationCenter(); }
    // As members these outlive TearDown, where the center that may still list them is purged.
    Observer a, b, c;
    Ref sender, other;
};

TEST_F(NotificationCenterTest, ObjectFilterSelectsThePostsAnObserverGets) {
    center()->addObserver(&a, callfuncO_selector(Observer::onNotice), "event", nullptr);
    center()->addObserver(&b, callfuncO_selector(Observer::onNotice), "event", &sender);
    center()->addObserver(&c, callfuncO_selector(Observer::onNotice), "another", nullptr);
    center()->postNotification("event", &sender);
    center()->postNotification("event", &other);
    center()->postNotification("event");
    EXPECT_EQ(a.received, (std::vector<Ref*>{&sender, &other, nullptr}));
    // The filter on sender drops the post from other but lets through the one that names no
    // object.
    EXPECT_EQ(b.received, (std::vector<Ref*>{&sender, nullptr}));
    EXPECT_TRUE(c.received.empty());
}

TEST_F(NotificationCenterTest, ObserverRemovingItselfDuringAPost) {
    // The removal happens while the post is going through its observers; "b", next in line, must
    // still get this same post.
    a.onCall = [&] { center()->removeObserver(&a, "event"); };
    center()->addObserver(&a, callfuncO_selector(Observer::onNotice), "event", nullptr);
    center()->addObserver(&b, callfuncO_selector(Observer::onNotice), "event", nullptr);
    center()->postNotification("event");
    center()->postNotification("event");
    EXPECT_EQ(a.received.size(), 1u);
    EXPECT_EQ(b.received.size(), 2u);
}

TEST_F(NotificationCenterTest, ObserverRemovedByAnEarlierOneIsNotCalledAndAddedOnesWait) {
    // "a" was added first and so is called first: "b" is gone before its turn, and "c" comes too
    // late for the post under way.
    a.onCall = [&] {
        center()->removeAllObservers(&b);
        center()->addObserver(&c, callfuncO_selector(Observer::onNotice), "event", nullptr);
    };
    center()->addObserver(&a, callfuncO_selector(Observer::onNotice), "event", nullptr);
    center()->addObserver(&b, callfuncO_selector(Observer::onNotice), "event", nullptr);
    center()->postNotification("event");
    EXPECT_TRUE(b.received.empty());
    EXPECT_TRUE(c.received.empty());
    // The hook adds "c" a second time here, which has no effect, so it gets a single notice.
    center()->postNotification("event");
    EXPECT_EQ(c.received.size(), 1u);
}

TEST_F(NotificationCenterTest, AddingTwiceAndRemovingAll) {
    center()->addObserver(&a, callfuncO_selector(Observer::onNotice), "event", nullptr);
    center()->addObserver(&a, callfuncO_selector(Observer::onNotice), "event", nullptr);
    center()->addObserver(&a, callfuncO_selector(Observer::onNotice), "second", nullptr);
    center()->postNotification("event");
    EXPECT_EQ(a.received.size(), 1u);
    // The repeated registration for "event" was ignored, so there are two to remove: "event" and
    // "second".
    EXPECT_EQ(center()->removeAllObservers(&a), 2);
    center()->postNotification("event");
    center()->postNotification("second");
    EXPECT_EQ(a.received.size(), 1u);
}

} // namespace
