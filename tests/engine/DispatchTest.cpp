/*
 * Feeds touches into the view and key messages into the keypad dispatcher, and checks who is
 * called and in what order. ProbeLayer writes its callbacks to a shared log as short lines such as
 * "early began 3", so one comparison covers receiver, phase, touch id and order. Targeted
 * delegates are asked first, touch by touch in ascending priority; standard delegates then get the
 * remaining touches as one list. Layers are entered by hand and kept in a list, from which
 * TearDown takes them out again.
 */
#include "EngineFixture.h"
#include "RecordingScriptEngine.h"

#include "stage/base/Touch.h"
#include "stage/director/EGLView.h"
#include "stage/input/KeypadDispatcher.h"
#include "stage/input/TouchDispatcher.h"
#include "stage/scene/Layer.h"

#include <functional>
#include <string>
#include <vector>

using namespace stage;
using namespace stage_test;

namespace {

// A layer that logs its touch and key callbacks.
class ProbeLayer : public Layer {
public:
    // The log is borrowed and must outlive the layer. claims is what touchBegan will answer: true
    // makes the layer receive the later moves and the end of that touch.
    static ProbeLayer* make(std::vector<std::string>* log, std::string name, bool claims) {
        auto* layer = new ProbeLayer();
        layer->init();
        layer->m_log = log;
        layer->m_name = std::move(name);
        layer->m_claims = claims;
        layer->autorelease();
        return layer;
    }
    bool touchBegan(Touch* touch) override {
        note("began", touch);
        if (onBegan)
            onBegan();
        return m_claims;
    }
    void touchMoved(Touch* touch) override { note("moved", touch); }
    void touchEnded(Touch* touch) override { note("ended", touch); }
    void touchesBegan(const std::vector<Touch*>& touches) override {
        m_log->push_back(m_name + " all-began " + std::to_string(touches.size()));
    }
    void touchesEnded(const std::vector<Touch*>& touches) override {
        m_log->push_back(m_name + " all-ended " + std::to_string(touches.size()));
    }
    void keyBackClicked() override { m_log->push_back(m_name + " back"); }
    void keyMenuClicked() override { m_log->push_back(m_name + " menu"); }

    // Runs inside touchBegan, before the claim is returned, so a test can change the registered
    // delegates in the middle of a dispatch.
    std::function<void()> onBegan;

private:
    void note(const char* what, Touch* touch) {
        m_log->push_back(m_name + " " + what + " " + std::to_string(touch->getID()));
    }
    std::vector<std::string>* m_log = nullptr;
    std::string m_name;
    bool m_claims = false;
};

class DispatchTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        view.setFrameSize(800, 480);
        director()->setOpenGLView(&view);
    }
    // The layers must exit before the base TearDown, which drains the pool that may hold their
    // last reference and purges the director. The list holds plain pointers and keeps nothing
    // alive.
    void TearDown() override {
        for (Layer* layer : layers)
            layer->onExit();
        EngineFixture::TearDown();
    }
    // Mode, priority and swallowing are set before enter() turns touch on, so the layer is
    // registered with them from the start.
    ProbeLayer* targeted(const char* name, int priority, bool swallows, bool claims) {
        ProbeLayer* layer = ProbeLayer::make(&log, name, claims);
        layer->setTouchMode(kTouchesOneByOne);
        layer->setTouchPriority(priority);
        layer->setSwallowsTouches(swallows);
        return enter(layer);
    }
    ProbeLayer* standard(const char* name) { return enter(ProbeLayer::make(&log, name, false)); }
    // No scene runs here, so onEnter is called by hand; putting the layer in the list makes sure
    // that the matching onExit follows.
    ProbeLayer* enter(ProbeLayer* layer) {
        layer->onEnter();
        layer->setTouchEnabled(true);
        layers.push_back(layer);
        return layer;
    }
    // Sends a single touch in the phase given by the member pointer, passing the parameters'
    // addresses as arrays of length one.
    void touch(void (EGLView::*phase)(int, const int*, const float*, const float*), int id, float x,
               float y) {
        (view.*phase)(1, &id, &x, &y);
    }
    EGLView view;
    std::vector<std::string> log;
    std::vector<Layer*> layers;
};

TEST_F(DispatchTest, TargetedByPriorityClaimedTouchesOnlyAndSwallowing) {
    standard("std");
    targeted("late", 5, false, true);
    targeted("early", -1, false, true);
    targeted("swallower", 0, true, true);
    touch(&EGLView::handleTouchesBegin, 3, 10, 10);
    touch(&EGLView::handleTouchesMove, 3, 12, 10);
    touch(&EGLView::handleTouchesEnd, 3, 12, 10);
    // Priority decides, not the order of registration. "early" at -1 claims without swallowing, so
    // "swallower" at 0 still sees the touch; that one swallows it, which leaves nothing for "late"
    // at 5 or for the standard layer.
    EXPECT_EQ(
        log, (std::vector<std::string>{"early began 3", "swallower began 3", "early moved 3",
                                       "swallower moved 3", "early ended 3", "swallower ended 3"}));
}

TEST_F(DispatchTest, StandardDelegatesGetWhatNobodySwallowed) {
    standard("std");
    // It is set to swallow but claims nothing, and an unclaimed touch is not swallowed. It
    // therefore gets one began for each touch and no ended, while the standard layer gets both
    // touches in one call.
    targeted("refuses", 0, true, false);
    int ids[] = {1, 2};
    float xs[] = {10, 20}, ys[] = {10, 20};
    view.handleTouchesBegin(2, ids, xs, ys);
    view.handleTouchesEnd(2, ids, xs, ys);
    EXPECT_EQ(log, (std::vector<std::string>{"refuses began 1", "refuses began 2",
                                             "std all-began 2", "std all-ended 2"}));
}

TEST_F(DispatchTest, DelegateRemovedDuringDispatchGetsNoMoreCalls) {
    ProbeLayer* first = targeted("first", 0, false, true);
    ProbeLayer* second = targeted("second", 1, false, true);
    // "second" is next in line at priority 1 when this runs, so the dispatch already under way has
    // to notice the removal.
    first->onBegan = [&] { second->setTouchEnabled(false); };
    touch(&EGLView::handleTouchesBegin, 1, 0, 0);
    touch(&EGLView::handleTouchesEnd, 1, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"first began 1", "first ended 1"}));
}

TEST_F(DispatchTest, MovesAndEndsOfUnknownTouchesAreIgnored) {
    targeted("layer", 0, false, true);
    // No began came for id 9, so there is no known touch for the move or the end to belong to.
    touch(&EGLView::handleTouchesMove, 9, 0, 0);
    touch(&EGLView::handleTouchesEnd, 9, 0, 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(DispatchTest, TouchLocationIsInGLCoordinates) {
    Point location;
    class Grab : public TouchDelegate {
    public:
        explicit Grab(Point* p) : m_p(p) {}
        bool touchBegan(Touch* t) override {
            *m_p = t->getLocation();
            return false;
        }
        Point* m_p;
    } grab(&location);
    director()->getTouchDispatcher()->addTargetedDelegate(&grab, -10, false);
    touch(&EGLView::handleTouchesBegin, 1, 30, 80);
    // The delegate is a local object, so it must be taken off the dispatcher before the test
    // returns.
    director()->getTouchDispatcher()->removeDelegate(&grab);
    EXPECT_FLOAT_EQ(location.x, 30);
    // The view takes y from the top and getLocation gives it from the bottom: 480 - 80 = 400.
    EXPECT_FLOAT_EQ(location.y, 400);
}

TEST_F(DispatchTest, ScriptTouchHandlerGetsTheTouches) {
    RecordingScriptEngine* engine = RecordingScriptEngine::install();
    engine->result = 1;
    Layer* single = Layer::create();
    single->onEnter();
    layers.push_back(single);
    // The false asks for one script call for each touch; the registration with true further down
    // gets the touches as a list instead.
    single->registerScriptTouchHandler(31, false, 0, true);
    single->setTouchEnabled(true);
    touch(&EGLView::handleTouchesBegin, 1, 5, 5);
    touch(&EGLView::handleTouchesEnd, 1, 5, 5);
    ASSERT_EQ(engine->calls.size(), 2u);
    EXPECT_EQ(engine->calls[0].what, "touch");
    EXPECT_EQ(engine->calls[0].value, TOUCH_BEGAN);
    EXPECT_EQ(engine->calls[1].value, TOUCH_ENDED);

    // Registering again replaces handler 31, which is handed back to the engine, and the new mode
    // holds from the next touch without enabling touch again.
    single->registerScriptTouchHandler(32, true);
    EXPECT_EQ(engine->removedHandlers, std::vector<int>{31});
    engine->calls.clear();
    touch(&EGLView::handleTouchesBegin, 2, 5, 5);
    ASSERT_EQ(engine->calls.size(), 1u);
    EXPECT_EQ(engine->calls[0].what, "touches1");
    EXPECT_EQ(engine->calls[0].handler, 32);
}

TEST_F(DispatchTest, KeypadReachesEnabledRunningLayersOnly) {
    ProbeLayer* a = ProbeLayer::make(&log, "a", false);
    ProbeLayer* b = ProbeLayer::make(&log, "b", false);
    a->setKeypadEnabled(true); // not running yet: not registered
    KeypadDispatcher* keypad = director()->getKeypadDispatcher();
    // False tells that no delegate was there to take the message.
    EXPECT_FALSE(keypad->dispatchKeypadMSG(kTypeBackClicked));
    // "a" registers on entering because its flag was set earlier; "b" is already running when its
    // flag is set and registers at that point.
    a->onEnter();
    layers.push_back(a);
    b->onEnter();
    layers.push_back(b);
    b->setKeypadEnabled(true);
    EXPECT_TRUE(keypad->dispatchKeypadMSG(kTypeBackClicked));
    // Disabling takes effect at once, so the menu key reaches "a" alone.
    b->setKeypadEnabled(false);
    keypad->dispatchKeypadMSG(kTypeMenuClicked);
    EXPECT_EQ(log, (std::vector<std::string>{"a back", "b back", "a menu"}));
}

} // namespace
