/*
 * Draws a scene, loses and restores the GL context, and compares the second frame with the first
 * pixel by pixel. The scene mixes textures that come back in different ways: from a file, from a
 * cached Image, from raw pixels and from label text, next to a colour layer without a texture.
 * Draw calls and the number of live textures must also match, so a restore may neither drop nor
 * duplicate a texture.
 */
#include "GfxTestSupport.h"
#include "QuadrantPicture.h"
#include "RenderFixture.h"

#include "stage/director/Director.h"
#include "stage/gl/DrawPrimitives.h"
#include "stage/gl/GLProgram.h"
#include "stage/gl/GLStateCache.h"
#include "stage/gl/ShaderCache.h"
#include "stage/gl/Texture2D.h"
#include "stage/gl/TextureCache.h"
#include "stage/io/FileUtils.h"
#include "stage/io/Image.h"
#include "stage/scene/LabelTTF.h"
#include "stage/scene/LayerColor.h"
#include "stage/scene/Sprite.h"

using namespace stage;
using namespace gfxtest;

namespace {

class ContextLossTest : public RenderTest {
protected:
    // The shared FileUtils still holds the test's package path, whose directory is gone once the
    // test body ends. Purging it keeps the path out of the next test.
    void TearDown() override {
        RenderTest::TearDown();
        FileUtils::purgeFileUtils();
    }
};

} // namespace

TEST_F(ContextLossTest, EverythingDrawsAgainInTheNewContext) {
    // The directory lives until the end of the test, so the picture can still be read after the
    // context is lost.
    TempDir dir;
    dir.write("pkg/assets/q.png", encodePNG(quadrantPixels(), 2, 2, true));
    ASSERT_TRUE(FileUtils::sharedFileUtils()->setPackagePath(dir.path() + "/pkg"));

    Node* root = Node::create();
    Sprite* fromFile = Sprite::create("q.png");
    ASSERT_NE(fromFile, nullptr);
    fromFile->getTexture()->setAliasTexParameters();
    fromFile->setScale(20);
    fromFile->setPosition(Point(30, 30));
    root->addChild(fromFile);

    // The cache keeps the picture (a reference-counted object) to restore from.
    Image* image = new Image();
    image->autorelease();
    ASSERT_TRUE(image->initWithRawData(quadrantPixels().data(), 2, 2, true, true));
    Sprite* fromImage =
        Sprite::createWithTexture(TextureCache::sharedTextureCache()->addUIImage(image, "RES_1"));
    fromImage->getTexture()->setAliasTexParameters();
    fromImage->setScale(20);
    fromImage->setPosition(Point(80, 30));
    root->addChild(fromImage);

    // Raw pixels with no way back: restored cleared.
    Sprite* raw = Sprite::createWithTexture(makeTexture(quadrantPixels(), 2, 2));
    raw->setScale(20);
    raw->setPosition(Point(130, 30));
    root->addChild(raw);

    LabelTTF* label = LabelTTF::create("Hig", "", 20);
    label->setAnchorPoint(Point(0, 0));
    label->setPosition(Point(10, 70));
    root->addChild(label);
    LayerColor* layer = LayerColor::create(Color4B(0, 0, 255, 255), 20, 20);
    layer->setPosition(Point(130, 90));
    root->addChild(layer);

    // One draw for each of the three sprites, one for the label and one for the layer.
    EXPECT_EQ(render(root), 5u);
    // A copy, because the next render replaces m_frame.
    const std::vector<uint8_t> before = m_frame;
    const unsigned int textures = Texture2D::liveTextureCount();

    loseAndRestoreContext();
    EXPECT_FALSE(fromFile->getTexture()->isInvalid());
    EXPECT_NE(label->getTexture()->getName(), 0u);
    EXPECT_EQ(Texture2D::liveTextureCount(), textures);
    EXPECT_EQ(render(root), 5u);

    // The same frame, except the raw sprite, which is now transparent.
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Rows in m_frame run from the top while y counts from the bottom: y = 0 is row
            // kHeight - 1.
            const size_t i = (static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4;
            const Color4B was(before[i], before[i + 1], before[i + 2], before[i + 3]);
            // The raw sprite is 2 x 20 = 40 pixels wide and centred at (130, 30), so it covers x
            // 110 to 149 and y 10 to 49. Transparent there means that the black background shows.
            const bool inRaw = x >= 110 && x < 150 && y >= 10 && y < 50;
            ASSERT_TRUE(nearColor(pixel(x, y), inRaw ? kBlack : was, 0)) << x << "," << y;
        }
    }
    // Texture parameters survive too: the file sprite stays sharp at its texel edges.
    EXPECT_TRUE(nearColor(pixel(29, 31), kRed, 0));
    // The file sprite's texel edge is at x = 30. Linear filtering would mix red and green in these
    // two pixels, and the comparison allows no difference.
    EXPECT_TRUE(nearColor(pixel(30, 31), kGreen, 0));
}
