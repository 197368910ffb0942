/*
 * Checks how canvases work together with nodes: the quad computed by CanvasConfig, the ranges of
 * the setters, reference counts, shared programs, drawing through a proxy texture, and recovery
 * after a lost GL context. Geometry is read straight from a configuration, while the drawing tests
 * render a node and probe single pixels in the middle of flat areas. Most expected values follow
 * from small round sizes, so they can be worked out by hand. The death tests at the end expect an
 * assertion and its message.
 */
#include "QuadrantPicture.h"
#include "RenderFixture.h"

#include "effects/BlurCanvas.h"
#include "effects/GrayCanvas.h"
#include "effects/StrokeCanvas.h"
#include "effects/ZoomblurCanvas.h"
#include "stage/director/Director.h"
#include "stage/gl/GLProgram.h"
#include "stage/gl/ShaderCache.h"
#include "stage/gl/Texture2D.h"
#include "stage/scene/CanvasConfig.h"
#include "stage/scene/LayerColor.h"
#include "stage/scene/Sprite.h"
#include <cmath>

using namespace stage;
using namespace gfxtest;

namespace {

class CanvasNodeTest : public RenderTest {
protected:
    // Builds a configuration over a 40 x 40 white texture, so that a texture coordinate is a texel
    // position divided by 40. The object is autoreleased; tests must not release it themselves.
    CanvasConfig* config(const Size& content, const Rect& rect, const Point& offset, bool rotated,
                         bool flipX, bool flipY) {
        m_texture = makeTexture(std::vector<uint8_t>(40 * 40 * 4, 255), 40, 40);
        CanvasConfig* c = new CanvasConfig();
        c->autorelease();
        c->initWithTexture(m_texture, content, rect, offset, rotated, flipX, flipY,
                           Color4F(1, 1, 1, 1));
        // Brings the quad up to date; the checks of isDirty further down rely on starting from
        // this clean state.
        EXPECT_TRUE(c->updateValid());
        return c;
    }
    // A node of two layers side by side: red left, green right, 8 x 4 each.
    static Node* twoLayers() {
        Node* node = Node::create();
        // Covers both layers: two times 8 across, 4 high.
        node->setContentSize(Size(16, 4));
        LayerColor* left = LayerColor::create(kRed, 8, 4);
        LayerColor* right = LayerColor::create(kGreen, 8, 4);
        right->setPosition(8, 0);
        node->addChild(left);
        node->addChild(right);
        return node;
    }
    Texture2D* m_texture = nullptr;
};

struct Corner {
    float x, y;
};

enum class Corners { Vertices, TexCoords };

// Unflipped, the corners come in the order lower left, lower right, upper left, upper right.
void expectCorners(CanvasConfig* c, Corners which, const Corner (&expected)[4], const char* name) {
    Vertex3F v[4];
    Tex2F t[4];
    c->getVertexTexCoords(v, t);
    for (int i = 0; i < 4; ++i) {
        const Corner got =
            which == Corners::Vertices ? Corner{v[i].x, v[i].y} : Corner{t[i].u, t[i].v};
        EXPECT_FLOAT_EQ(got.x, expected[i].x) << name << " corner " << i;
        EXPECT_FLOAT_EQ(got.y, expected[i].y) << name << " corner " << i;
    }
}

} // namespace

TEST_F(CanvasNodeTest, ConfigGeometry) {
    // An empty content size stands for the window.
    CanvasConfig* empty = config(Size(0, 0), Rect(0, 0, 10, 20), Point(), false, false, false);
    EXPECT_EQ(empty->getContentSize(), Size(m_width, m_height));

    // Flips move the corners: a 10 x 20 rect at (5, 5).
    CanvasConfig* flipped =
        config(Size(40, 40), Rect(0, 0, 10, 20), Point(5, 5), false, true, true);
    // The quad spans 5 to 15 across and 5 to 25 up. With both flips the first corner is the upper
    // right, (15, 25), while the texture coordinates keep their usual order.
    expectCorners(flipped, Corners::Vertices, {{15, 25}, {5, 25}, {15, 5}, {5, 5}}, "flipped");
    expectCorners(flipped, Corners::TexCoords, {{0, 0.5f}, {0.25f, 0.5f}, {0, 0}, {0.25f, 0}},
                  "flipped");

    // A rotated region: the 90-degree pattern over the turned size; the quad keeps the
    // unrotated width and height.
    CanvasConfig* rotated = config(Size(40, 40), Rect(4, 8, 10, 20), Point(), true, false, false);
    expectCorners(rotated, Corners::Vertices, {{0, 0}, {10, 0}, {0, 20}, {10, 20}}, "rotated");
    // The region lies on its side in the texture, 20 wide and 10 high from (4, 8): u runs from 4 /
    // 40 to 24 / 40 and v from 8 / 40 to 18 / 40.
    expectCorners(rotated, Corners::TexCoords,
                  {{0.1f, 0.2f}, {0.1f, 0.45f}, {0.6f, 0.2f}, {0.6f, 0.45f}}, "rotated");

    // Reference points, plain and rotated.
    const Point plain = flipped->getTexFromRefPoint(Point(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(plain.x, (20 - 5) / 40.0f);
    // Measured from the top: the centre is 20 down, and the quad starts 40 - 5 - 20 = 15 down.
    EXPECT_FLOAT_EQ(plain.y, (20 - 15) / 40.0f);
    const Point turned = rotated->getTexFromRefPoint(Point(0.25f, 0.5f));
    // Turned, the height of 20 runs along u and the width of 10 along v.
    EXPECT_FLOAT_EQ(turned.x, (4 + 20) / 40.0f);
    EXPECT_FLOAT_EQ(turned.y, (8 + 10) / 40.0f);
    const Point vertex = rotated->getVertexFromRefPoint(Point(0.25f, 0.5f));
    EXPECT_FLOAT_EQ(vertex.x, 10);
    EXPECT_FLOAT_EQ(vertex.y, 20);
    EXPECT_FLOAT_EQ(rotated->getPixelSize().width, 1 / 40.0f);
    // Negative because v runs down: one pixel up lowers it.
    EXPECT_FLOAT_EQ(rotated->getPixelSize().height, -1 / 40.0f);

    // Only a changed value marks the quad; the texture never does.
    EXPECT_FALSE(rotated->isDirty());
    // These two repeat the values the configuration already has, so nothing may be marked.
    rotated->setOffset(Point());
    rotated->setRotated(true);
    rotated->setTexture(nullptr);
    EXPECT_FALSE(rotated->isDirty());
    EXPECT_FALSE(rotated->updateValid());
    rotated->setFlipX(true);
    EXPECT_TRUE(rotated->isDirty());
}

TEST_F(CanvasNodeTest, SettersClampToTheirRanges) {
    GrayCanvas* gray = GrayCanvas::create(150);
    EXPECT_EQ(gray->getGrayLevel(), 100);
    gray->setGrayLevel(-3);
    EXPECT_EQ(gray->getGrayLevel(), 0);
    // Blur levels are held between 0 and 4, so 7.5 becomes 4.
    BlurCanvas* blur = BlurCanvas::create(7.5f);
    EXPECT_FLOAT_EQ(blur->getBlurLevel(), 4.0f);
    blur->setBlurLevel(-1);
    EXPECT_FLOAT_EQ(blur->getBlurLevel(), 0.0f);
    ZoomblurCanvas* zoom = ZoomblurCanvas::createWithZoomValue(120);
    EXPECT_EQ(zoom->getZoomValue(), 100);
    EXPECT_FLOAT_EQ(zoom->getSampRate(), 6.0f);
    // The sample rate is held between 5 and 30. The 6 seen before any call is also the number of
    // samples in the zoom blur reference.
    zoom->setSampRate(2);
    EXPECT_FLOAT_EQ(zoom->getSampRate(), 5.0f);
    zoom->setSampRate(40);
    EXPECT_FLOAT_EQ(zoom->getSampRate(), 30.0f);
    StrokeCanvas* stroke = StrokeCanvas::create(colors::RED);
    EXPECT_EQ(stroke->getDensity(), 12);
    EXPECT_EQ(stroke->getFiltering(), 100);
    stroke->setDensity(101);
    stroke->setFiltering(-1);
    EXPECT_EQ(stroke->getDensity(), 100);
    EXPECT_EQ(stroke->getFiltering(), 0);
}

TEST_F(CanvasNodeTest, ANodeKeepsOneReferenceToItsCanvasAndSharesItsProgram) {
    Node* node = Node::create();
    GrayCanvas* canvas = GrayCanvas::create(100);
    const unsigned int before = canvas->retainCount();
    node->setCanvas(canvas);
    EXPECT_EQ(canvas->retainCount(), before + 1);
    // Setting the same canvas again must neither add a reference nor give one up.
    node->setCanvas(canvas);
    EXPECT_EQ(canvas->retainCount(), before + 1);
    // Every gray canvas uses the one registered program.
    EXPECT_EQ(GrayCanvas::create(10)->getShaderProgram(), canvas->getShaderProgram());
    EXPECT_EQ(ShaderCache::sharedShaderCache()->programForKey("Shader_GrayCanvas"),
              canvas->getShaderProgram());
    // Clearing the canvas gives back the node's one reference.
    node->setCanvas(nullptr);
    EXPECT_EQ(canvas->retainCount(), before);
}

TEST_F(CanvasNodeTest, ANodeWithChildrenIsDrawnThroughItsCanvasOnly) {
    Node* node = twoLayers();
    node->setPosition(10, 10);
    node->setCanvas(GrayCanvas::create(100));
    // The two layers go into the proxy texture; one quad reaches the screen.
    EXPECT_EQ(render(node), 3u);
    // The grey of pure red is 76 (76.245 rounded) and of pure green 150 (149.685 rounded).
    const uint8_t red = static_cast<uint8_t>(std::lround(0.299 * 255));
    const uint8_t green = static_cast<uint8_t>(std::lround(0.587 * 255));
    // The node covers 10 to 26 across and 10 to 14 up: the first two points lie in the left and
    // right layers, and (5, 5) lies outside.
    EXPECT_TRUE(nearColor(pixel(12, 12), Color4B(red, red, red, 255), 1));
    EXPECT_TRUE(nearColor(pixel(22, 12), Color4B(green, green, green, 255), 1));
    EXPECT_TRUE(nearColor(pixel(5, 5), kBlack, 0));
    // Unchanged: drawn from the same proxy without painting it again.
    EXPECT_EQ(render(node), 1u);
    // The plain canvas draws the node as it is.
    node->setCanvas(Canvas::create());
    render(node);
    EXPECT_TRUE(nearColor(pixel(12, 12), kRed, 1));
    EXPECT_TRUE(nearColor(pixel(22, 12), kGreen, 1));
}

TEST_F(CanvasNodeTest, ASpriteGivesItsRegionFlipsAndColour) {
    Sprite* sprite = Sprite::createWithTexture(makeTexture(quadrantPixels(), 2, 2));
    sprite->setAnchorPoint(Point(0, 0));
    // Two texels at scale 10 cover 20 x 20 pixels, so the probes at 5 and 15 hit texel centres,
    // far from any edge.
    sprite->setScale(10);
    sprite->setFlipX(true);
    // The colour multiplies the texel: white becomes (255, 128, 0), green keeps half its strength,
    // and blue turns black.
    sprite->setColor(Color3B(255, 128, 0));
    sprite->setCanvas(Canvas::create());
    EXPECT_EQ(render(sprite), 1u);
    // Flipped: green upper-left, red upper-right, white lower-left, blue lower-right.
    EXPECT_TRUE(nearColor(pixel(5, 15), Color4B(0, 128, 0, 255), 1));
    EXPECT_TRUE(nearColor(pixel(15, 15), Color4B(255, 0, 0, 255), 1));
    EXPECT_TRUE(nearColor(pixel(5, 5), Color4B(255, 128, 0, 255), 1));
    EXPECT_TRUE(nearColor(pixel(15, 5), Color4B(0, 0, 0, 255), 1));
}

TEST_F(CanvasNodeTest, CanvasProgramsAreRebuiltAfterAContextLoss) {
    Node* node = twoLayers();
    // Our own reference keeps the node alive across both renders and the context loss; the release
    // at the end balances it.
    node->retain();
    node->setCanvas(GrayCanvas::create(100));
    render(node);
    const Color4B before = pixel(2, 2);
    loseAndRestoreContext();
    render(node);
    EXPECT_TRUE(nearColor(pixel(2, 2), before, 0));
    // Without this the comparison would also hold if both frames were black.
    EXPECT_FALSE(before == kBlack);
    node->release();
}

using CanvasNodeDeathTest = CanvasNodeTest;

// GoogleTest runs suites whose names end in DeathTest before the others, which is what the alias
// is for.
TEST_F(CanvasNodeDeathTest, AKeyRegisteredTwiceAndBackgroundPaintingAssert) {
    // Starts the test binary afresh for each death statement instead of only forking, which
    // matters when other threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Makes sure the key is registered, so that the addProgram call below is the second
    // registration.
    GrayCanvas::create(50);
    EXPECT_DEATH(ShaderCache::sharedShaderCache()->addProgram(kPositionTextureVertSource, "", 5,
                                                              "Shader_GrayCanvas"),
                 "re-regist shader with same name");
    // The block runs in a child process, so switching the director to the background does not
    // reach later tests.
    EXPECT_DEATH(
        {
            Node* node = twoLayers();
            node->setCanvas(GrayCanvas::create(50));
            Director::sharedDirector()->setForeground(false);
            render(node);
        },
        "accessed by foreground only!");
}
