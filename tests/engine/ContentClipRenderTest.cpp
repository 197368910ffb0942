/*
 * Renders real frames and reads them back to check where layers that clip their content let it
 * show. A table of cases drives one test: each case builds a scene with one or two clip layers,
 * overfills the innermost with red, adds an unclipped green corner and runs one main loop. The
 * frame is then compared pixel by pixel with the rectangle where red is expected, and the draw
 * calls are counted. The cases share one director, so each scene replaces the one before it.
 */
#include "RenderFixture.h"

#include "stage/director/Director.h"
#include "stage/scene/LayerColor.h"
#include "stage/scene/Scene.h"

using namespace stage;
using namespace gfxtest;

namespace {

struct PixelRect {
    int x0, y0, x1, y1; // GL pixels, [x0, x1) x [y0, y1); empty when x0 == x1
    bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

constexpr int kSize = 64;

class ContentClipRenderTest : public RenderTest {
protected:
    ContentClipRenderTest() : RenderTest(kSize, kSize) {}
    static Director* director() { return Director::sharedDirector(); }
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
        // At twice the surface size, the red runs past the right and top of the clip rectangle, so
        // those edges in the frame come from clipping and not from the end of the red layer.
        innermost->addChild(LayerColor::create(Color4B(255, 0, 0, 255), kSize * 2, kSize * 2));
        LayerColor* corner = LayerColor::create(Color4B(0, 255, 0, 255), 8, 8);
        corner->setPosition(kSize - 8, kSize - 8);
        // Z order 1 draws the corner after the clip layers at 0, so a clip left switched on would
        // cut it and show up as wrong pixels.
        scene->addChild(corner, 1);
        // Either call just queues the scene; the mainLoop below makes it current and draws it.
        if (director()->getRunningScene())
            director()->replaceScene(scene);
        else
            director()->runWithScene(scene);
        director()->mainLoop();
    }
    void expectPixels(const PixelRect& red) {
        readFrame();
        const PixelRect green{kSize - 8, kSize - 8, kSize, kSize};
        // Mismatches are counted, so a bad frame gives one failure instead of up to 4096.
        int wrong = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const Color4B p = pixel(x, y);
                // Green is drawn last, so it wins where both rectangles hold a pixel. Alpha is not
                // compared.
                uint8_t r = red.contains(x, y) && !green.contains(x, y) ? 255 : 0;
                uint8_t g = green.contains(x, y) ? 255 : 0;
                if (p.r != r || p.g != g || p.b != 0)
                    ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
};

struct ClipCase {
    const char* name;
    Rect outer; // an enclosing clip layer, none when empty
    Rect inner; // relative to the outer layer
    float scale;
    bool visible;
    PixelRect red;
    // One for the corner, plus one if the red layer is drawn at all.
    unsigned int drawCalls;
};

TEST_F(ContentClipRenderTest, LayersDrawOnlyInsideTheirRectangles) {
    // In the nested case the inner layer alone would reach 20 + 40 = 60, but the outer one ends at
    // 40, which leaves 20 .. 40 on both axes.
    const ClipCase cases[] = {
        {"own rectangle", {}, {16, 16, 32, 32}, 1, true, {16, 16, 48, 48}, 2},
        {"nested clips intersect", {0, 0, 40, 40}, {20, 20, 40, 40}, 1, true, {20, 20, 40, 40}, 2},
        {"outside the scissor box: nothing",
         {0, 0, 16, 16},
         {32, 32, 16, 16},
         1,
         true,
         {0, 0, 0, 0},
         1},
        // Scaled about its centre (12, 12): covers 4 .. 20.
        {"scaled layer", {}, {8, 8, 8, 8}, 2, true, {4, 4, 20, 20}, 2},
        {"invisible layer", {}, {16, 16, 32, 32}, 1, false, {0, 0, 0, 0}, 1},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scene* scene = Scene::create();
        Node* parent = scene;
        if (c.outer.size.width > 0) {
            parent = clipLayer(c.outer.origin.x, c.outer.origin.y, c.outer.size.width,
                               c.outer.size.height);
            scene->addChild(parent);
        }
        Layer* inner =
            clipLayer(c.inner.origin.x, c.inner.origin.y, c.inner.size.width, c.inner.size.height);
        inner->setScale(c.scale);
        inner->setVisible(c.visible);
        parent->addChild(inner);
        drawFrame(scene, inner);
        expectPixels(c.red);
        EXPECT_EQ(director()->getDrawCallsLastFrame(), c.drawCalls); // the corner is one
    }
}

} // namespace
