#include "RenderFixture.h"

#include "stage/scene/LayerColor.h"
#include "stage/scene/Scene.h"

#include <vector>

using namespace stage;
using namespace stage_test;

namespace {

struct PixelRect {
    int x0, y0, x1, y1; // GL pixels, [x0, x1) x [y0, y1); empty when x0 == x1
    bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

class ContentClipRenderTest : public RenderFixture {
protected:
    static Layer* clipLayer(float x, float y, float w, float h) {
        Layer* layer = Layer::create();
        layer->setContentSize(Size(w, h));
        layer->setPosition(x, y);
        layer->setContentClip(true);
        return layer;
    }
    // Draws one frame of scene: the content of innermost under the clip layers, then a
    // green square in the upper right corner that must not be clipped.
    void drawFrame(Scene* scene, Node* innermost) {
        innermost->addChild(LayerColor::create(Color4B(255, 0, 0, 255), kSize * 2, kSize * 2));
        LayerColor* corner = LayerColor::create(Color4B(0, 255, 0, 255), 8, 8);
        corner->setPosition(kSize - 8, kSize - 8);
        scene->addChild(corner, 1);
        director()->runWithScene(scene);
        director()->mainLoop();
    }
    void expectPixels(const PixelRect& red) {
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(surface.readPixels(rgba));
        const PixelRect green{kSize - 8, kSize - 8, kSize, kSize};
        int wrong = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const uint8_t* p = pixelAt(rgba, x, y);
                uint8_t r = red.contains(x, y) && !green.contains(x, y) ? 255 : 0;
                uint8_t g = green.contains(x, y) ? 255 : 0;
                if (p[0] != r || p[1] != g || p[2] != 0)
                    ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
};

TEST_F(ContentClipRenderTest, LayerDrawsOnlyInsideItsRectangle) {
    Scene* scene = Scene::create();
    Layer* clip = clipLayer(16, 16, 32, 32);
    scene->addChild(clip);
    drawFrame(scene, clip);
    expectPixels({16, 16, 48, 48});
    EXPECT_EQ(director()->getDrawCallsLastFrame(), 2u);
}

TEST_F(ContentClipRenderTest, NestedClipsIntersect) {
    Scene* scene = Scene::create();
    Layer* outer = clipLayer(0, 0, 40, 40);
    Layer* inner = clipLayer(20, 20, 40, 40);
    scene->addChild(outer);
    outer->addChild(inner);
    drawFrame(scene, inner);
    expectPixels({20, 20, 40, 40});
}

TEST_F(ContentClipRenderTest, LayerOutsideTheScissorBoxDrawsNothing) {
    Scene* scene = Scene::create();
    Layer* outer = clipLayer(0, 0, 16, 16);
    Layer* inner = clipLayer(32, 32, 16, 16);
    scene->addChild(outer);
    outer->addChild(inner);
    drawFrame(scene, inner);
    expectPixels({0, 0, 0, 0});
    EXPECT_EQ(director()->getDrawCallsLastFrame(), 1u); // the corner only
}

TEST_F(ContentClipRenderTest, ScaledLayerClipsToItsTransformedRectangle) {
    Scene* scene = Scene::create();
    Layer* clip = clipLayer(8, 8, 8, 8);
    clip->setScale(2); // about its centre (12, 12): covers 4 .. 20
    scene->addChild(clip);
    drawFrame(scene, clip);
    expectPixels({4, 4, 20, 20});
}

TEST_F(ContentClipRenderTest, InvisibleClipLayerDrawsNothing) {
    Scene* scene = Scene::create();
    Layer* clip = clipLayer(16, 16, 32, 32);
    clip->setVisible(false);
    scene->addChild(clip);
    drawFrame(scene, clip);
    expectPixels({0, 0, 0, 0});
}

} // namespace
