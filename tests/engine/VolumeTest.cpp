/*
 * Checks when volume limit listeners fire and how they may be removed, driving everything through
 * setVolume(). Object listeners log the volumes they receive and can run a hook inside the call,
 * which lets them change the listener list during a round; script listeners are observed through
 * the recording engine.
 */
#include "EngineFixture.h"
#include "RecordingScriptEngine.h"

#include "stage/director/Volume.h"

#include <functional>
#include <vector>

using namespace stage;
using namespace stage_test;

namespace {

class Listener : public Ref {
public:
    void onLimit(int volume) {
        calls.push_back(volume);
        if (onCall)
            onCall();
    }
    std::vector<int> calls;
    std::function<void()> onCall;
};

class VolumeTest : public EngineFixture {
protected:
    Listener* listener() {
        auto* l = new Listener();
        l->autorelease();
        return l;
    }
    Volume volume;
};

TEST_F(VolumeTest, FiresOnceBelowTheLimitAndReArmsAboveIt) {
    Listener* l = listener();
    volume.addLimitListener(l, volume_selector(Listener::onLimit), 50);
    const int steps[] = {40, 30, 50, 60, 50, 45, 45};
    for (int v : steps)
        volume.setVolume(v);
    // 40 fires; 30 is still fired; 50 changes nothing; 60 re-arms; 50 again nothing; 45 fires.
    EXPECT_EQ(l->calls, (std::vector<int>{40, 45}));
    EXPECT_EQ(volume.getVolume(), 45);
}

TEST_F(VolumeTest, ASecondListenerForTheSameTargetIsIgnored) {
    Listener* l = listener();
    volume.addLimitListener(l, volume_selector(Listener::onLimit), 50);
    volume.addLimitListener(l, volume_selector(Listener::onLimit), 100);
    // 70 lies below the second limit but above the first, so a call would show that the limit of
    // 100 had been taken.
    volume.setVolume(70);
    EXPECT_TRUE(l->calls.empty());
}

TEST_F(VolumeTest, ListenerRemovingItselfIsTakenOutAfterTheRound) {
    Listener* self = listener();
    Listener* next = listener();
    self->onCall = [&] { volume.removeLimitListener(self); };
    volume.addLimitListener(self, volume_selector(Listener::onLimit), 50);
    volume.addLimitListener(next, volume_selector(Listener::onLimit), 50);
    // Read after adding, so the count includes the reference the volume holds.
    unsigned int refs = self->retainCount();
    volume.setVolume(10);
    EXPECT_EQ(self->calls, std::vector<int>{10});
    EXPECT_EQ(next->calls, std::vector<int>{10}); // the round went on
    EXPECT_EQ(self->retainCount(), refs - 1);     // released after the round
    // 60 re-arms the listeners, so the next drop to 10 would call self again if it were still in
    // the list.
    volume.setVolume(60);
    volume.setVolume(10);
    EXPECT_EQ(self->calls.size(), 1u);
    EXPECT_EQ(next->calls.size(), 2u);
}

TEST_F(VolumeTest, ListenerRemovedByAnEarlierOneIsNotCalled) {
    Listener* first = listener();
    Listener* second = listener();
    // The first listener removes the second before the round reaches it, although 10 is below both
    // limits.
    first->onCall = [&] { volume.removeLimitListener(second); };
    volume.addLimitListener(first, volume_selector(Listener::onLimit), 50);
    volume.addLimitListener(second, volume_selector(Listener::onLimit), 50);
    volume.setVolume(10);
    EXPECT_TRUE(second->calls.empty());
}

TEST_F(VolumeTest, ScriptListenersCallTheirHandlerAndReleaseIt) {
    RecordingScriptEngine* engine = RecordingScriptEngine::install();
    unsigned int id = volume.addScriptListener(21, 50);
    volume.addScriptListener(22, 20);
    // 30 is below the limit of handler 21 but not below the 20 of handler 22, so one call is
    // expected.
    volume.setVolume(30);
    ASSERT_EQ(engine->calls.size(), 1u);
    EXPECT_EQ(engine->calls[0].what, "int");
    EXPECT_EQ(engine->calls[0].handler, 21);
    EXPECT_EQ(engine->calls[0].value, 30);

    volume.removeScriptListener(id);
    EXPECT_EQ(engine->removedHandlers, std::vector<int>{21});
    volume.removeScriptListener(id); // unknown now: nothing
    volume.removeScriptListener(987654);
    volume.setVolume(60);
    // Now 10 is below both limits, but handler 21 has been removed and only 22 answers.
    volume.setVolume(10);
    ASSERT_EQ(engine->calls.size(), 2u);
    EXPECT_EQ(engine->calls[1].handler, 22);
}

} // namespace
