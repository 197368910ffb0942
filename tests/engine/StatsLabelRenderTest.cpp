/*
 * Runs the director's main loop on a virtual clock and reads pixels back to see when the
 * statistics label shows. Time moves only between frames, by exactly 0.125 s, so the frame rate in
 * the text can be compared as a string.
 */
#include "RenderFixture.h"
#include "VirtualClock.h"

#include "stage/director/Director.h"
#include "stage/scene/LabelTTF.h"
#include "stage/scene/LayerColor.h"
#include "stage/scene/Scene.h"

using namespace stage;
using namespace gfxtest;

namespace {

constexpr int kSize = 64;

class StatsLabelRenderTest : public RenderTest {
protected:
    StatsLabelRenderTest() : RenderTest(kSize, kSize) {}
    void SetUp() override {
        RenderTest::SetUp();
        director()->setClock(&clock);
    }
    static Director* director() { return Director::sharedDirector(); }
    // Lit pixels in the lower left quarter, where the label sits.
    int litPixelsLowerLeft() {
        // The scene behind the label is pure blue, with red 0, so a strong red channel can only
        // come from the text.
        readFrame();
        int lit = 0;
        for (int y = 0; y < kSize / 2; ++y)
            for (int x = 0; x < kSize / 2; ++x)
                if (pixel(x, y).r > 128)
                    ++lit;
        return lit;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            director()->mainLoop();
            clock.advanceSeconds(0.125);
        }
    }
    stage_test::VirtualClock clock;
};

TEST_F(StatsLabelRenderTest, ShowsFrameRateAndDrawCallsEveryHalfSecond) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    director()->runWithScene(scene);
    director()->createStatsLabel();
    ASSERT_NE(director()->getStatsLabel(), nullptr);
    director()->setDisplayStats(true);

    frames(4); // deltas 0, 0.125, 0.125, 0.125: not yet half a second
    EXPECT_EQ(director()->getStatsLabel()->getString(), "");
    EXPECT_EQ(litPixelsLowerLeft(), 0);
    // The fifth frame brings the sum to 4 x 0.125 = 0.5 s, and 5 / 0.5 gives 10.0. The one draw is
    // the blue layer.
    frames(1);
    // Five frames in 0.5 s; the label's own draw is not counted.
    EXPECT_EQ(director()->getStatsLabel()->getString(), "FPS: 10.0  draws: 1");
    EXPECT_GT(litPixelsLowerLeft(), 0);
    EXPECT_EQ(director()->getDrawCallsLastFrame(), 1u);

    director()->setDisplayStats(false);
    // Another frame must be drawn before the pixels can show that the label is off.
    frames(1);
    EXPECT_EQ(litPixelsLowerLeft(), 0);
}

} // namespace
