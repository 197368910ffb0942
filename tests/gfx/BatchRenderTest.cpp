/*
 * Renders sprites through a SpriteBatchNode and checks draw calls, atlas quads and pixels. Sprites
 * cut from the 2 x 2 quadrant texture become quads in the batch's atlas, and a render sends them
 * out together in the order that getDescendants() lists. The tests change sprites between renders
 * and look at pixels afterwards, so a change counts as done when the next render shows it. Where
 * draw calls matter, the value returned by render() is compared.
 */
#include "QuadrantPicture.h"
#include "RenderFixture.h"

#include "stage/gl/Texture2D.h"
#include "stage/gl/TextureAtlas.h"
#include "stage/scene/Sprite.h"
#include "stage/scene/SpriteBatchNode.h"

using namespace stage;
using namespace gfxtest;

namespace {

class BatchRenderTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        m_texture = makeTexture(quadrantPixels(), 2, 2);
        // The atlas starts with room for two quads, so a third sprite already makes it grow.
        m_batch = SpriteBatchNode::createWithTexture(m_texture, 2);
    }
    // One texel of the quadrant picture, 20 pixels wide, at a position in the batch.
    Sprite* texel(int column, int row, const Point& position, int z = 0) {
        Sprite* sprite = Sprite::createWithTexture(m_texture, Rect(column, row, 1, 1));
        sprite->setScale(20);
        sprite->setPosition(position);
        m_batch->addChild(sprite, z);
        return sprite;
    }

    Texture2D* m_texture = nullptr;
    SpriteBatchNode* m_batch = nullptr;
};

} // namespace

TEST_F(BatchRenderTest, AllSpritesInOneDrawCall) {
    // Quads are centred on their positions: red covers x 10 to 30 and green 50 to 70, so pixel 40
    // lies in the gap between them.
    texel(0, 0, Point(20, 20));
    texel(1, 0, Point(60, 20));
    Sprite* blue = texel(0, 1, Point(100, 20));
    EXPECT_EQ(render(m_batch), 1u);
    EXPECT_TRUE(nearColor(pixel(20, 20), kRed));
    EXPECT_TRUE(nearColor(pixel(60, 20), kGreen));
    EXPECT_TRUE(nearColor(pixel(100, 20), kBlue));
    EXPECT_TRUE(nearColor(pixel(40, 20), kBlack));
    EXPECT_EQ(m_batch->getTextureAtlas()->getTotalQuads(), 3u);
    EXPECT_GE(m_batch->getTextureAtlas()->getCapacity(), 3u);

    // Moved, recoloured, hidden: the quads follow.
    blue->setPosition(Point(100, 80));
    // The sprite colour multiplies the texel: full blue gives 255 x 128 / 255 = 128.
    blue->setColor(Color3B(0, 0, 128));
    render(m_batch);
    EXPECT_TRUE(nearColor(pixel(100, 20), kBlack));
    EXPECT_TRUE(nearColor(pixel(100, 80), Color4B(0, 0, 128, 255)));
    blue->setVisible(false);
    render(m_batch);
    EXPECT_TRUE(nearColor(pixel(100, 80), kBlack));
}

TEST_F(BatchRenderTest, DrawingOrderFollowsZOrderAndArrival) {
    // Red spans x 70 to 90 and green 80 to 100, so pixel 85 is in the overlap and shows the quad
    // drawn last.
    Sprite* red = texel(0, 0, Point(80, 60), 1);
    Sprite* green = texel(1, 0, Point(90, 60), 0);
    render(m_batch);
    EXPECT_TRUE(nearColor(pixel(85, 60), kRed));
    m_batch->reorderChild(green, 2);
    render(m_batch);
    EXPECT_TRUE(nearColor(pixel(85, 60), kGreen));
    // Same z: the later arrival is drawn on top.
    red->setZOrder(2);
    render(m_batch);
    EXPECT_TRUE(nearColor(pixel(85, 60), kRed));
    EXPECT_EQ(m_batch->getDescendants().front(), green);
}

TEST_F(BatchRenderTest, ChildrenOfBatchedSpritesFollowTheirParent) {
    Sprite* parent = texel(0, 0, Point(40, 60));
    // In the parent's space a texel is one unit: (1.5, 0.5) is one parent width right.
    Sprite* child = Sprite::createWithTexture(m_texture, Rect(1, 1, 1, 1));
    // The parent's centre is (0.5, 0.5) in its own space. One unit further right, times the
    // parent's scale of 20, puts the child at (60, 60), 20 pixels wide without a scale of its own.
    child->setPosition(Point(1.5f, 0.5f));
    Sprite* behind = Sprite::createWithTexture(m_texture, Rect(0, 1, 1, 1));
    // 0.75 units below the parent's centre is 15 pixels: the quad is centred at y 45 and spans 35
    // to 55, while the parent spans 50 to 70. Pixel row 52 is in the overlap, row 45 is not.
    behind->setPosition(Point(0.5f, -0.25f));
    parent->addChild(child);
    parent->addChild(behind, -1);
    EXPECT_EQ(child->getBatchNode(), m_batch);
    EXPECT_EQ(render(m_batch), 1u);
    EXPECT_TRUE(nearColor(pixel(60, 60), kWhite));
    EXPECT_TRUE(nearColor(pixel(40, 52), kRed)); // the parent covers the child behind it
    EXPECT_TRUE(nearColor(pixel(40, 45), kBlue));
    // A child with negative z comes before its parent in the drawing order, the other one after
    // it.
    const std::vector<Sprite*> order = {behind, parent, child};
    EXPECT_EQ(m_batch->getDescendants(), order);

    parent->setPosition(Point(40, 20));
    render(m_batch);
    EXPECT_TRUE(nearColor(pixel(60, 20), kWhite));
    EXPECT_TRUE(nearColor(pixel(60, 60), kBlack));
    parent->setVisible(false);
    render(m_batch);
    EXPECT_TRUE(nearColor(pixel(60, 20), kBlack));
}

TEST_F(BatchRenderTest, RemovedSpritesLeaveTheAtlasAndDrawOnTheirOwn) {
    Sprite* red = texel(0, 0, Point(20, 20));
    texel(1, 0, Point(60, 20));
    render(m_batch);
    // Removal ends the batch's hold on the sprite. This extra reference keeps it alive for the
    // checks and the render on its own, and the release at the end balances it.
    red->retain();
    m_batch->removeChild(red, true);
    EXPECT_EQ(red->getBatchNode(), nullptr);
    render(m_batch);
    EXPECT_EQ(m_batch->getTextureAtlas()->getTotalQuads(), 1u);
    EXPECT_TRUE(nearColor(pixel(20, 20), kBlack));
    EXPECT_TRUE(nearColor(pixel(60, 20), kGreen));
    EXPECT_EQ(render(red), 1u);
    EXPECT_TRUE(nearColor(pixel(20, 20), kRed));
    red->release();
}

TEST_F(BatchRenderTest, ManySpritesGrowTheAtlasAndDrawInIndexRangeChunks) {
    // More quads than 16-bit indices reach: two draws, the second from its own base.
    const int count = 17000;
    for (int i = 0; i < count; ++i) {
        Sprite* sprite = Sprite::createWithTexture(m_texture, Rect(i % 2, 0, 1, 1));
        // One-pixel sprites on pixel centres fill the frame row by row, red for even i and green
        // for odd i.
        sprite->setPosition(
            Point(static_cast<float>(i % kWidth) + 0.5f, static_cast<float>(i / kWidth) + 0.5f));
        m_batch->addChild(sprite);
    }
    // With four vertices a quad, 65536 / 4 = 16384 quads fit one draw, which leaves 616 for the
    // second.
    EXPECT_EQ(render(m_batch), 2u);
    EXPECT_EQ(m_batch->getTextureAtlas()->getTotalQuads(), static_cast<unsigned int>(count));
    EXPECT_TRUE(nearColor(pixel(0, 0), kRed));
    EXPECT_TRUE(nearColor(pixel(1, 0), kGreen));
    // This is the first quad of the second draw, followed by the last quad and the untouched pixel
    // after it. A wrong base or count in the second chunk would show here.
    EXPECT_TRUE(nearColor(pixel(16384 % kWidth, 16384 / kWidth), kRed));
    EXPECT_TRUE(nearColor(pixel((count - 1) % kWidth, (count - 1) / kWidth), kGreen));
    EXPECT_TRUE(nearColor(pixel(count % kWidth, count / kWidth), kBlack));
}

// Anything else is refused, logged, and the batch stays as it was.
TEST_F(BatchRenderTest, OnlySpritesOfTheBatchTextureMayJoin) {
    const unsigned int before = m_batch->getChildrenCount();
    Node* node = Node::create();
    m_batch->addChild(node);
    // The pixels are the same but the texture is another object, which is enough for a refusal.
    Sprite* other = Sprite::createWithTexture(makeTexture(quadrantPixels(), 2, 2));
    m_batch->addChild(other);
    EXPECT_EQ(before, m_batch->getChildrenCount());
    EXPECT_EQ(nullptr, node->getParent());
    EXPECT_EQ(nullptr, other->getParent());
    EXPECT_EQ(nullptr, other->getBatchNode());
}
