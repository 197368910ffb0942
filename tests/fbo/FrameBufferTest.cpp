/*
 * Exercises off-screen rendering and checks the results as bytes and as GL state. A frame buffer
 * borrows a texture from a shared stack with openRenderTexture(), is drawn into between begin()
 * and end(), may be copied out with copyTexture(), and gives the texture back with
 * closeRenderTexture(). Snapshots made with makeImage() are read back and compared with zero
 * tolerance. The death tests at the end break this order of calls, or make them in the background,
 * and expect an assertion.
 */
#include "FboTestSupport.h"
#include "RenderFixture.h"

#include "stage/director/Director.h"
#include "stage/gl/MatrixStack.h"
#include "stage/scene/Sprite.h"
#include "stage/scene/SpriteBatchNode.h"

#include <GLES2/gl2.h>

using namespace stage;
using namespace gfxtest;
using namespace fbotest;

namespace {

class FrameBufferTest : public RenderTest {
protected:
    // Sets only the frame size. A test still has to open a stack texture or generate one before
    // there is anything to draw into.
    static FrameBuffer* frameBuffer(float w, float h) {
        FrameBuffer* fb = FrameBuffer::create();
        fb->setFrameSize(Size(w, h));
        return fb;
    }
};

} // namespace

TEST_F(FrameBufferTest, NestedRendersTakeTheirOwnStackTexturesAndKeepThem) {
    FrameBuffer* outer = frameBuffer(32, 32);
    FrameBuffer* inner = frameBuffer(16, 16);
    Director* director = Director::sharedDirector();
    // The offsets 7 and 9 differ from an identity transform, so a plain reset at the end would not
    // pass for a restore.
    director->setInvertTransform(AffineTransform::make(1, 0, 0, 1, 7, 9));
    const AffineTransform inverseBefore = director->getInvertTransform();
    GLint viewportBefore[4];
    glGetIntegerv(GL_VIEWPORT, viewportBefore);

    outer->openRenderTexture();
    outer->begin();
    // Opened while the outer buffer is still active, so it takes the second level of the stack and
    // the top becomes 2.
    inner->openRenderTexture();
    inner->begin();
    EXPECT_EQ(FrameBuffer::getRenderTextureStackTop(), 2u);
    ASSERT_NE(outer->getTexture(), nullptr);
    EXPECT_NE(outer->getTexture(), inner->getTexture());
    // Stack textures are at least window-sized.
    EXPECT_EQ(inner->getTexture()->getPixelsWide(), static_cast<unsigned int>(m_width));
    EXPECT_EQ(inner->getTexture()->getPixelsHigh(), static_cast<unsigned int>(m_height));
    // Buffers close in the reverse order of opening, each with end() before closeRenderTexture().
    inner->end();
    inner->closeRenderTexture();
    outer->end();
    outer->closeRenderTexture();

    EXPECT_EQ(FrameBuffer::getRenderTextureStackTop(), 0u);
    // The top falls back to 0 but the size stays 2: closed levels keep their textures for later
    // use, while the frame buffers no longer refer to them.
    EXPECT_EQ(FrameBuffer::getRenderTextureStackSize(), 2u);
    EXPECT_EQ(outer->getTexture(), nullptr);
    GLint viewportAfter[4];
    glGetIntegerv(GL_VIEWPORT, viewportAfter);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(viewportAfter[i], viewportBefore[i]);
    const AffineTransform inverseAfter = director->getInvertTransform();
    EXPECT_EQ(inverseAfter.tx, inverseBefore.tx);
    EXPECT_EQ(inverseAfter.ty, inverseBefore.ty);
    // Starts at -1 so that a query that wrote nothing could not pass for binding 0, the default
    // framebuffer.
    GLint binding = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
    EXPECT_EQ(binding, 0);
}

TEST_F(FrameBufferTest, AFrameLargerThanTheWindowGrowsItsStackTextureForLaterFrames) {
    // Painted through the stack and copied out: the whole large frame arrives.
    Node* big = quadrantNode(150);
    // Four layers of 150 x 150 give a content size of 300 x 300, and the image takes its size from
    // that.
    Texture2D* image = big->makeImage();
    ASSERT_EQ(image->getPixelsWide(), 300u);
    ASSERT_EQ(image->getPixelsHigh(), 300u);
    Texture2D* stackTexture = FrameBuffer::getRenderTextureAt(0);
    ASSERT_NE(stackTexture, nullptr);
    EXPECT_EQ(stackTexture->getPixelsWide(), 300u);
    EXPECT_EQ(stackTexture->getPixelsHigh(), 300u);
    const std::vector<uint8_t> bytes = texturePixels(image);
    // Rows count from the top here, so (10, 10) lies in the red upper-left quadrant and (10, 290)
    // in the blue lower-left one.
    EXPECT_TRUE(nearColor(texel(bytes, 300, 10, 10), kRed, 0));
    EXPECT_TRUE(nearColor(texel(bytes, 300, 290, 10), kGreen, 0));
    EXPECT_TRUE(nearColor(texel(bytes, 300, 10, 290), kBlue, 0));
    EXPECT_TRUE(nearColor(texel(bytes, 300, 290, 290), kWhite, 0));

    // A 16 x 16 picture reuses the enlarged texture at level 0: it is neither shrunk or replaced
    // nor joined by a second level.
    quadrantNode(8)->makeImage();
    EXPECT_EQ(FrameBuffer::getRenderTextureAt(0), stackTexture);
    EXPECT_EQ(FrameBuffer::getRenderTextureStackSize(), 1u);
}

TEST_F(FrameBufferTest, SnapshotAndPixelReadBackAreByteExact) {
    // Opaque and premultiplied half-transparent texels, drawn one texel a pixel.
    const std::vector<uint8_t> rgba = {255, 0,  0,   255, 10, 20, 30, 255, 64, 0, 64, 128, //
                                       0,   90, 200, 255, 0,  0,  0,  0,   1,  2, 3,  4};
    Sprite* sprite = Sprite::createWithTexture(makeTexture(rgba, 3, 2));
    // Puts the lower-left corner of the sprite on the origin, so that texels and pixels line up
    // and an exact comparison is possible.
    sprite->setAnchorPoint(Point(0, 0));
    Texture2D* image = sprite->makeImage();
    EXPECT_TRUE(sprite->hasMadeImage());
    ASSERT_EQ(image->getPixelsWide(), 3u);
    ASSERT_EQ(image->getPixelsHigh(), 2u);
    EXPECT_EQ(texturePixels(image), rgba);

    // Drawn on the screen the snapshot stands the right way up.
    Sprite* shown = Sprite::createWithTexture(quadrantNode(4)->makeImage());
    shown->setAnchorPoint(Point(0, 0));
    render(shown);
    // pixel() counts y upwards, unlike texel(), so in this 8 x 8 picture the red upper-left
    // quadrant is found at (1, 6).
    EXPECT_TRUE(nearColor(pixel(1, 6), kRed, 0));
    EXPECT_TRUE(nearColor(pixel(6, 6), kGreen, 0));
    EXPECT_TRUE(nearColor(pixel(1, 1), kBlue, 0));
    EXPECT_TRUE(nearColor(pixel(6, 1), kWhite, 0));
}

TEST_F(FrameBufferTest, ABatchedSpriteAloneGivesAClearSnapshot) {
    Texture2D* texture = makeTexture(quadrantPixels(), 2, 2);
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture);
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setAnchorPoint(Point(0, 0));
    // Being a child of the batch is what leaves the drawing to the batch; painted alone, the
    // sprite adds nothing and all 16 bytes stay 0.
    batch->addChild(sprite);
    // The snapshot is sized from the content size, so the batch needs one that fits the 2 x 2
    // sprite.
    batch->setContentSize(Size(2, 2));
    Texture2D* image = sprite->makeImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(texturePixels(image), std::vector<uint8_t>(2 * 2 * 4, 0));
    // The batch itself draws it.
    EXPECT_EQ(texturePixels(batch->makeImage()), quadrantPixels());
}

TEST_F(FrameBufferTest, CopyTextureFillsTheFrameRegionOfItsTarget) {
    // Unequal sides, so that a mix-up of width and height would show.
    FrameBuffer* fb = frameBuffer(6, 4);
    Texture2D* target = fb->generateTexture(false);
    fb->openRenderTexture();
    fb->begin();
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    fb->end();
    // Copied after end() but before closeRenderTexture(), while the buffer still has its stack
    // texture. That texture may be larger than the frame, and just the 6 x 4 region goes into the
    // target.
    fb->copyTexture(target);
    fb->closeRenderTexture();
    const std::vector<uint8_t> bytes = texturePixels(target);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_TRUE(nearColor(texel(bytes, 6, x, y), kGreen, 0)) << x << "," << y;
}

// Each side is rounded up to a multiple of 4 separately: 101 x 50 becomes 104 x 52 and 8 x 9
// becomes 8 x 12, while 4 stays 4.
TEST_F(FrameBufferTest, GrayTexturesAreRoundedUpToFourPixels) {
    const struct {
        float w, h;
        unsigned int tw, th;
    } cases[] = {{101, 50, 104, 52}, {4, 4, 4, 4}, {1, 1, 4, 4}, {8, 9, 8, 12}};
    for (const auto& c : cases) {
        FrameBuffer* fb = frameBuffer(c.w, c.h);
        fb->openGrayTexture();
        Texture2D* gray = fb->getGrayTexture();
        ASSERT_NE(gray, nullptr);
        EXPECT_EQ(gray->getPixelsWide(), c.tw) << c.w;
        EXPECT_EQ(gray->getPixelsHigh(), c.th) << c.h;
        EXPECT_EQ(gray->getPixelFormat(), kTexture2DPixelFormat_RGB888);
        // While the gray texture is open, getTexture() returns it too; closing clears both.
        EXPECT_EQ(fb->getTexture(), gray);
        fb->closeGrayTexture();
        EXPECT_EQ(fb->getGrayTexture(), nullptr);
        EXPECT_EQ(fb->getTexture(), nullptr);
    }
}

TEST_F(FrameBufferTest, InTheBackgroundCopiesAndReadsDoNothing) {
    FrameBuffer* fb = frameBuffer(4, 4);
    Texture2D* target = fb->generateTexture(false);
    fb->openRenderTexture();
    fb->begin();
    // White, so that a copy made by mistake could not be confused with the clear target checked at
    // the end.
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    fb->end();
    Director::sharedDirector()->setForeground(false);
    fb->copyTexture(target);
    // Filled with a value other than 0, so that a read that wrote zeros would be noticed as well.
    std::vector<uint8_t> untouched(4 * 4 * 4, 0xAB);
    FrameBuffer::getTexturePixelDatas(target, untouched.data());
    EXPECT_EQ(untouched, std::vector<uint8_t>(4 * 4 * 4, 0xAB));
    // The foreground must be back before the last check, because a background read would leave the
    // buffer as it was.
    Director::sharedDirector()->setForeground(true);
    fb->closeRenderTexture();
    // The copy was never made: the target is still clear.
    EXPECT_EQ(texturePixels(target), std::vector<uint8_t>(4 * 4 * 4, 0));
}

using FrameBufferDeathTest = FrameBufferTest;

TEST_F(FrameBufferDeathTest, MisuseAndBackgroundCallsAssert) {
    // In this style the child process starts the test binary anew and runs this test from its
    // beginning, so it sets up its own GL context instead of going on with a forked one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            FrameBuffer* fb = frameBuffer(4, 4);
            Texture2D* texture = fb->generateTexture(false);
            fb->attachTextureWithFBO(texture);
            fb->attachTextureWithFBO(texture);
        },
        "different usage of a single FrameBuffer Object!");
    // Closing without a matching open, and below it begin() without a texture, each have their own
    // message, which the death test matches.
    EXPECT_DEATH(frameBuffer(4, 4)->closeRenderTexture(), "top error!");
    EXPECT_DEATH(frameBuffer(4, 4)->begin(), "framebuffer object is null!");
    EXPECT_DEATH(
        {
            FrameBuffer* fb = frameBuffer(4, 4);
            Director::sharedDirector()->setForeground(false);
            fb->openRenderTexture();
        },
        "accessed by foreground only!");
    // Opened while still in the foreground, so it is begin() that has to refuse here and not
    // openRenderTexture() as in the case above.
    EXPECT_DEATH(
        {
            FrameBuffer* fb = frameBuffer(4, 4);
            fb->openRenderTexture();
            Director::sharedDirector()->setForeground(false);
            fb->begin();
        },
        "accessed by foreground only!");
}
