#include "RenderFixture.h"

#include "stage/platform/linux/FreeTypeTextRenderer.h"
#include "stage/scene/LabelTTF.h"
#include "stage/scene/LayerColor.h"
#include "stage/scene/Scene.h"

using namespace stage;
using namespace stage_test;

namespace {

class StatsLabelRenderTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        TextRenderer::setShared(&renderer);
    }
    void TearDown() override {
        RenderFixture::TearDown();
        TextRenderer::setShared(nullptr);
    }
    // Lit pixels in the lower left quarter, where the label sits.
    int litPixelsLowerLeft() {
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(surface.readPixels(rgba));
        int lit = 0;
        for (int y = 0; y < kSize / 2; ++y)
            for (int x = 0; x < kSize / 2; ++x)
                if (pixelAt(rgba, x, y)[0] > 128)
                    ++lit;
        return lit;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            director()->mainLoop();
            clock.advanceSeconds(0.125);
        }
    }
    FreeTypeTextRenderer renderer{QN_FONT_FILE};
};

TEST_F(StatsLabelRenderTest, ShowsFrameRateAndDrawCallsEveryHalfSecond) {
    ASSERT_TRUE(renderer.isValid());
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    director()->runWithScene(scene);
    director()->createStatsLabel();
    ASSERT_NE(director()->getStatsLabel(), nullptr);
    director()->setDisplayStats(true);

    frames(4); // deltas 0, 0.125, 0.125, 0.125: not yet half a second
    EXPECT_EQ(director()->getStatsLabel()->getString(), "");
    EXPECT_EQ(litPixelsLowerLeft(), 0);
    frames(1);
    // Five frames in 0.5 s; the label's own draw is not counted.
    EXPECT_EQ(director()->getStatsLabel()->getString(), "FPS: 10.0  draws: 1");
    EXPECT_GT(litPixelsLowerLeft(), 0);
    EXPECT_EQ(director()->getDrawCallsLastFrame(), 1u);

    director()->setDisplayStats(false);
    frames(1);
    EXPECT_EQ(litPixelsLowerLeft(), 0);
}

} // namespace
