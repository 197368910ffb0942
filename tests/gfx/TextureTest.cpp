/*
 * Checks textures, the texture cache, the primitive drawing and the GL state cache against pixels
 * and state read back from GL. Drawing goes to the fixture's surface, readPixels copies it into
 * m_frame, and pixel() looks up single points there. Files come from a temporary package folder
 * that has to be set as the package path before anything is loaded. The texture cache, the file
 * utilities and the scheduler are shared objects, so the counts expected of the cache hold only if
 * it starts out empty.
 */
#include "GfxTestSupport.h"
#include "RenderFixture.h"

#include "stage/base/Thread.h"
#include "stage/director/Director.h"
#include "stage/gl/DrawPrimitives.h"
#include "stage/gl/DrawStats.h"
#include "stage/gl/GLStateCache.h"
#include "stage/gl/MatrixStack.h"
#include "stage/gl/Texture2D.h"
#include "stage/gl/TextureCache.h"
#include "stage/io/FileUtils.h"
#include "stage/io/Image.h"
#include "stage/scheduler/Scheduler.h"

#include <map>

using namespace stage;
using gfxtest::nearColor;

namespace {

class TextureTest : public gfxtest::RenderTest {
protected:
    // The file utilities are shared and still point at this test's temporary folder, so they are
    // dropped before the next test can look up files through them.
    void TearDown() override {
        FileUtils::purgeFileUtils();
        RenderTest::TearDown();
    }

    // Draws the texture at (x, y) without blending, so the frame holds the texels.
    void drawRaw(Texture2D* texture, float x, float y) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // Source times one plus destination times zero copies the texel unchanged, alpha included.
        // With ordinary blending a half-transparent texel would be mixed with the black
        // background.
        GLStateCache::blendFunc(GL_ONE, GL_ZERO);
        texture->drawAtPoint(Point(x, y));
        ASSERT_TRUE(m_surface.readPixels(m_frame));
    }

    // A package folder holding assets/<name> files.
    void usePackage(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files) {
        // The names may hold subfolders, as in "ui/red.png", and end up below pkg/assets, while
        // the package path set afterwards is pkg itself.
        for (const auto& f : files)
            m_dir.write("pkg/assets/" + f.first, f.second);
        ASSERT_TRUE(FileUtils::sharedFileUtils()->setPackagePath(m_dir.path() + "/pkg"));
    }

    // A 4 x 4 picture of one colour without an alpha channel, so a drawn pixel inside it can be
    // compared without regard to the exact texel.
    static std::vector<uint8_t> solidPNG(uint8_t r, uint8_t g, uint8_t b) {
        std::vector<uint8_t> rgb;
        for (int i = 0; i < 4 * 4; ++i)
            rgb.insert(rgb.end(), {r, g, b});
        return gfxtest::encodePNG(rgb, 4, 4, false);
    }

    gfxtest::TempDir m_dir;
};

} // namespace

TEST_F(TextureTest, PixelFormatsKeepTheirColours) {
    // One opaque orange pixel and one half-transparent blue one (premultiplied).
    const std::vector<uint8_t> rgba = {255, 128, 0, 255, 0, 0, 128, 128};
    Image image;
    ASSERT_TRUE(image.initWithRawData(rgba.data(), 2, 1, true, true));
    // Expected values follow from the bits a format keeps. For 128, five bits hold 16, which
    // expands to 16 * 255 / 31 = 132; six bits hold 32, giving 130; four bits hold 8, giving 136.
    // One alpha bit turns 128 into 255, and formats without alpha read as 255. The grey of orange
    // is about 0.299 * 255 + 0.587 * 128 = 151, that of the blue 0.114 * 128 = 15.
    const struct {
        Texture2DPixelFormat format;
        Color4B left, right;
        int tolerance;
    } cases[] = {
        {kTexture2DPixelFormat_RGBA8888, {255, 128, 0, 255}, {0, 0, 128, 128}, 0},
        {kTexture2DPixelFormat_RGB888, {255, 128, 0, 255}, {0, 0, 128, 255}, 0},
        {kTexture2DPixelFormat_RGB565, {255, 130, 0, 255}, {0, 0, 132, 255}, 4},
        {kTexture2DPixelFormat_RGBA4444, {255, 136, 0, 255}, {0, 0, 136, 136}, 8},
        {kTexture2DPixelFormat_RGB5A1, {255, 132, 0, 255}, {0, 0, 132, 255}, 4},
        {kTexture2DPixelFormat_A8, {0, 0, 0, 255}, {0, 0, 0, 128}, 0},
        {kTexture2DPixelFormat_I8, {151, 151, 151, 255}, {15, 15, 15, 255}, 1},
        {kTexture2DPixelFormat_AI88, {151, 151, 151, 255}, {15, 15, 15, 128}, 1},
    };
    for (const auto& c : cases) {
        Texture2D texture;
        ASSERT_TRUE(texture.initWithImage(&image, c.format))
            << Texture2D::stringForFormat(c.format);
        // Nearest-texel sampling keeps the two colours apart; smooth filtering would blend them
        // across the enlarged picture.
        texture.setAliasTexParameters();
        EXPECT_EQ(texture.getPixelFormat(), c.format);
        EXPECT_TRUE(texture.hasPremultipliedAlpha());
        // Each texel drawn 10 pixels wide.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        GLStateCache::blendFunc(GL_ONE, GL_ZERO);
        // Two texels over 20 pixels put the left one at x 10 to 20 and the right one at 20 to 30,
        // so 15 and 25 are their middles.
        texture.drawInRect(Rect(10, 10, 20, 10));
        ASSERT_TRUE(m_surface.readPixels(m_frame));
        EXPECT_TRUE(nearColor(pixel(15, 15), c.left, c.tolerance))
            << Texture2D::stringForFormat(c.format);
        EXPECT_TRUE(nearColor(pixel(25, 15), c.right, c.tolerance))
            << Texture2D::stringForFormat(c.format);
    }
}

TEST_F(TextureTest, SizesAndRefusedUploads) {
    // Neither 3 nor 5 is a power of two. A largest texture coordinate of 1 shows that the picture
    // fills its texture without padding.
    const std::vector<uint8_t> rgba(3 * 5 * 4, 255);
    Texture2D* texture = makeTexture(rgba, 3, 5);
    EXPECT_EQ(texture->getPixelsWide(), 3u);
    EXPECT_EQ(texture->getPixelsHigh(), 5u);
    EXPECT_EQ(texture->getContentSize(), Size(3, 5));
    EXPECT_FLOAT_EQ(texture->getMaxS(), 1.0f);
    drawRaw(texture, 20, 30);
    EXPECT_TRUE(nearColor(pixel(21, 32), Color4B(255, 255, 255, 255)));
    // The picture starts at x = 20 and is 3 wide, so x = 24 lies just past it and shows the clear
    // colour.
    EXPECT_TRUE(nearColor(pixel(24, 32), Color4B(0, 0, 0, 255)));

    // The limit differs between GL implementations, so it is asked for, and a width one above it
    // is used to provoke the refusal.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    Texture2D refused;
    EXPECT_FALSE(refused.initWithData(nullptr, kTexture2DPixelFormat_RGBA8888, 0, 4, Size()));
    EXPECT_FALSE(refused.initWithData(nullptr, kTexture2DPixelFormat_A8,
                                      static_cast<unsigned int>(maxSize) + 1, 1, Size()));
    // A refused upload leaves no GL texture behind, so the name is still 0.
    EXPECT_EQ(refused.getName(), 0u);
    EXPECT_FALSE(refused.initWithImage(nullptr));
}

TEST_F(TextureTest, CacheLoadsAFileOnceByItsFullPath) {
    usePackage({{"ui/red.png", solidPNG(255, 0, 0)},
                {"ui/broken.png", std::vector<uint8_t>{0x89, 'P', 'N', 'G'}}});
    TextureCache* cache = TextureCache::sharedTextureCache();
    Texture2D* red = cache->addImage("ui/red.png");
    ASSERT_NE(red, nullptr);
    // Both spellings resolve to the same file, and the cache's key is that full path, so the
    // second call returns the same texture instead of loading another.
    EXPECT_EQ(cache->addImage("assets/ui/red.png"), red);
    EXPECT_EQ(cache->textureForKey("ui/red.png"), red);
    EXPECT_EQ(cache->count(), 1u);
    drawRaw(red, 0, 0);
    EXPECT_TRUE(nearColor(pixel(1, 1), Color4B(255, 0, 0, 255)));

    EXPECT_EQ(cache->addImage("ui/missing.png"), nullptr);
    // The file exists but holds just the first four bytes of a PNG, so this tests a decoding
    // failure, unlike the absent file before it. Neither failure leaves an entry in the cache.
    EXPECT_EQ(cache->addImage("ui/broken.png"), nullptr);
    EXPECT_EQ(cache->addImage(""), nullptr);
    EXPECT_EQ(cache->count(), 1u);

    // The additional reference marks the texture as in use, so the purge spares it. Once it is
    // released, the cache is the last owner and the next purge removes the entry.
    red->retain();
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->count(), 1u);
    red->release();
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->count(), 0u);

    Image* image = new Image();
    image->autorelease();
    const std::vector<uint8_t> px(4, 255);
    ASSERT_TRUE(image->initWithRawData(px.data(), 1, 1, true, true));
    // A texture made from an image in memory has no file, so the caller's string serves as its key
    // for lookup and removal.
    Texture2D* ui = cache->addUIImage(image, "RES_7");
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(cache->textureForKey("RES_7"), ui);
    cache->removeTextureForKey("RES_7");
    EXPECT_EQ(cache->textureForKey("RES_7"), nullptr);
}

TEST_F(TextureTest, AsyncLoadsArriveOnTheSchedulerTick) {
    usePackage({{"a.png", solidPNG(0, 255, 0)}, {"b.png", solidPNG(0, 0, 255)}});
    TextureCache* cache = TextureCache::sharedTextureCache();
    std::vector<std::pair<std::string, Texture2D*>> arrived;
    // The returned callback copies the name pointer but refers to the list, so the list has to
    // outlive every delivery; the loop below waits for all four before the test ends.
    auto note = [&arrived](const char* name) {
        return [&arrived, name](Texture2D* t) { arrived.emplace_back(name, t); };
    };
    cache->addImageAsync("a.png", note("a1"));
    cache->addImageAsync("a.png", note("a2"));
    cache->addImageAsync("missing.png", note("missing"));
    cache->addImageAsync("b.png", note("b"));
    // Delivered only by scheduler updates on this thread.
    EXPECT_TRUE(arrived.empty());
    // Requests are counted, not files: the two for a.png count separately even though they end up
    // with one texture.
    EXPECT_EQ(cache->pendingAsyncCount(), 4u);
    // Loading goes on apart from this thread, so the number of ticks needed is unknown. Each round
    // gives the scheduler a chance to deliver, then sleeps briefly to let the loading advance.
    while (arrived.size() < 4) {
        Director::sharedDirector()->getScheduler()->update(0.016f);
        Thread::sleep(1);
    }
    EXPECT_EQ(cache->pendingAsyncCount(), 0u);
    // Looking results up by name leaves the order of arrival out of the test.
    std::map<std::string, Texture2D*> byName(arrived.begin(), arrived.end());
    ASSERT_NE(byName["a1"], nullptr);
    EXPECT_EQ(byName["a1"], byName["a2"]);
    // A failed load still calls its callback, with null, so a caller waiting for the answer is not
    // left hanging.
    EXPECT_EQ(byName["missing"], nullptr);
    EXPECT_EQ(byName["b"], cache->addImage("b.png"));
    EXPECT_EQ(cache->addImage("a.png"), byName["a1"]);
    // Already cached: answered at once.
    Texture2D* direct = nullptr;
    // No scheduler update runs between this call and the check, so the callback must have been
    // called inside addImageAsync itself.
    cache->addImageAsync("b.png", [&direct](Texture2D* t) { direct = t; });
    EXPECT_EQ(direct, byName["b"]);
    drawRaw(byName["a1"], 0, 0);
    EXPECT_TRUE(nearColor(pixel(2, 2), Color4B(0, 255, 0, 255)));
}

TEST_F(TextureTest, PrimitivesDrawInTheDrawColour) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The counter is reset after the fixture's own setup, so that the four primitives below
    // account for exactly four draw calls.
    resetDrawCalls();
    GLStateCache::blendFunc(GL_ONE, GL_ZERO);
    DrawPrimitives::drawSolidRect(Point(10, 10), Point(50, 40), Color4F(1, 0, 0, 1));
    DrawPrimitives::setDrawColor4B(0, 255, 0, 255);
    // The centre of pixel row 80 is at 80.5. A line on the whole number would run along the border
    // of two rows, and which of them it lights would depend on rounding.
    DrawPrimitives::drawLine(Point(10, 80.5f), Point(100, 80.5f));
    const Point triangle[3] = {Point(120, 10), Point(150, 10), Point(135, 40)};
    // The polygon brings its own blue. The point drawn after it is expected in green, so the fill
    // must leave the colour set by setDrawColor4B alone.
    DrawPrimitives::drawSolidPoly(triangle, 3, Color4F(0, 0, 1, 1));
    DrawPrimitives::setPointSize(4);
    // A size of 4 around (140, 100) reaches about two pixels to each side, so x = 140 is covered
    // and x = 145 is not.
    DrawPrimitives::drawPoint(Point(140, 100));
    EXPECT_EQ(getDrawCalls(), 4u);
    ASSERT_TRUE(m_surface.readPixels(m_frame));
    EXPECT_TRUE(nearColor(pixel(30, 25), Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(nearColor(pixel(55, 25), Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(nearColor(pixel(50, 80), Color4B(0, 255, 0, 255)));
    EXPECT_TRUE(nearColor(pixel(50, 83), Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(nearColor(pixel(135, 20), Color4B(0, 0, 255, 255)));
    EXPECT_TRUE(nearColor(pixel(140, 100), Color4B(0, 255, 0, 255)));
    EXPECT_TRUE(nearColor(pixel(145, 100), Color4B(0, 0, 0, 255)));
}

TEST_F(TextureTest, StateCacheRebindsAfterInvalidation) {
    Texture2D* texture = makeTexture(std::vector<uint8_t>(4, 255), 1, 1);
    GLStateCache::bindTexture2D(texture->getName());
    // Someone else changes GL behind the cache's back; the cache does not know.
    glBindTexture(GL_TEXTURE_2D, 0);
    // The cache still believes this texture is bound and skips the GL call. The binding of 0 read
    // back afterwards proves the skip.
    GLStateCache::bindTexture2D(texture->getName());
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    // Forgetting the remembered state makes the next bind reach GL. Code that calls GL directly
    // has to be followed by this before the cache is used again.
    GLStateCache::invalidateStateCache();
    GLStateCache::bindTexture2D(texture->getName());
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), texture->getName());

    // Copying the source needs no blending, so this pair switches GL_BLEND off, and the next,
    // different pair has to switch it on again as well as set the factors.
    GLStateCache::blendFunc(GL_ONE, GL_ZERO);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLStateCache::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint src = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    EXPECT_EQ(src, GL_SRC_ALPHA);
}
