/*
 * Loads sprite frames from a small text sheet and checks lookup, rejection of bad sheets, and
 * removal. Each test gets its own package folder with a picture and a sheet, and the cache finds
 * them by paths relative to the package's assets folder. The cache is shared engine state, emptied
 * by the base fixture's teardown, so the counts in each test start from zero. Removal depends on
 * reference counts, so the order of retain, drain and remove matters there.
 */
#include "GfxTestSupport.h"
#include "QuadrantPicture.h"
#include "RenderFixture.h"

#include "stage/gl/Texture2D.h"
#include "stage/io/FileUtils.h"
#include "stage/scene/Sprite.h"
#include "stage/scene/SpriteFrame.h"
#include "stage/scene/SpriteFrameCache.h"

using namespace stage;
using namespace gfxtest;

namespace {

// A frame line holds a name, then x, y, width and height in texels from the top left, then an
// optional rotated flag, and after it an optional offset and original size. Comment lines and
// blank lines are skipped.
const char* const kSheet = "# the quadrant picture\n"
                           "texture quadrants.png\n"
                           "\n"
                           "frame red 0 0 1 1\n"
                           "frame bottom 0 1 2 1 0\n"
                           "frame turned 1 0 2 1 1 0.5 -0.5 3 2\n";

class SpriteFrameCacheTest : public RenderTest {
protected:
    void SetUp() override {
        // The base goes first: loading a sheet creates a texture, which needs the GL context.
        RenderTest::SetUp();
        m_dir.write("pkg/assets/ui/quadrants.png", encodePNG(quadrantPixels(), 2, 2, true));
        m_dir.write("pkg/assets/ui/sheet.txt", std::string(kSheet));
        // The path stops at pkg, so "ui/sheet.txt" is found as pkg/assets/ui/sheet.txt.
        ASSERT_TRUE(FileUtils::sharedFileUtils()->setPackagePath(m_dir.path() + "/pkg"));
    }
    void TearDown() override {
        // The engine's caches go before the file utilities they load through.
        RenderTest::TearDown();
        FileUtils::purgeFileUtils();
    }
    SpriteFrameCache* cache() { return SpriteFrameCache::sharedSpriteFrameCache(); }

    TempDir m_dir;
};

} // namespace

TEST_F(SpriteFrameCacheTest, SheetFramesByName) {
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("ui/sheet.txt"));
    EXPECT_EQ(cache()->count(), 3u);
    SpriteFrame* bottom = cache()->spriteFrameByName("bottom");
    ASSERT_NE(bottom, nullptr);
    EXPECT_TRUE(bottom->getRect().equals(Rect(0, 1, 2, 1)));
    EXPECT_FALSE(bottom->isRotated());
    // This line of the sheet gives no original size, so the rectangle's own size is used.
    EXPECT_EQ(bottom->getOriginalSize(), Size(2, 1));
    SpriteFrame* turned = cache()->spriteFrameByName("turned");
    ASSERT_NE(turned, nullptr);
    // A rotated frame gives its upright size, 2 x 1, but takes up 1 x 2 texels in the picture.
    // From (1, 0) that just fits the 2 x 2 picture.
    EXPECT_TRUE(turned->isRotated());
    EXPECT_EQ(turned->getOffset(), Point(0.5f, -0.5f));
    EXPECT_EQ(turned->getOriginalSize(), Size(3, 2));
    EXPECT_EQ(cache()->spriteFrameByName("nothing"), nullptr);

    Sprite* sprite = Sprite::createWithSpriteFrameName("bottom");
    ASSERT_NE(sprite, nullptr);
    // With smooth filtering, blue and white would blend across the enlarged sprite.
    sprite->getTexture()->setAliasTexParameters();
    sprite->setScale(20);
    sprite->setPosition(Point(80, 60));
    // At scale 20 the 2 x 1 frame covers x 60 to 100, so 70 and 90 are the middles of its two
    // texels.
    render(sprite);
    EXPECT_TRUE(nearColor(pixel(70, 60), kBlue));
    EXPECT_TRUE(nearColor(pixel(90, 60), kWhite));
}

// The picture is 2 x 2. "outside the picture" reaches x = 1 + 2 = 3, and "rotated outside" does
// the same once its 1 x 2 is turned to 2 x 1. The last case has one valid frame before the bad
// one: the count must still be 0, so a sheet is added as a whole or not at all.
TEST_F(SpriteFrameCacheTest, BadSheetsAddNothing) {
    const struct {
        const char* name;
        const char* sheet;
    } cases[] = {
        {"frame before texture", "frame a 0 0 1 1\ntexture quadrants.png\n"},
        {"missing picture", "texture none.png\nframe a 0 0 1 1\n"},
        {"bad number", "texture quadrants.png\nframe a 0 0 1 x\n"},
        {"too few fields", "texture quadrants.png\nframe a 0 0 1\n"},
        {"outside the picture", "texture quadrants.png\nframe a 1 1 2 1\n"},
        {"rotated outside", "texture quadrants.png\nframe a 1 0 1 2 1\n"},
        {"negative", "texture quadrants.png\nframe a -1 0 1 1\n"},
        {"empty size", "texture quadrants.png\nframe a 0 0 0 1\n"},
        {"rotated flag", "texture quadrants.png\nframe a 0 0 1 1 2\n"},
        {"twice", "texture quadrants.png\nframe a 0 0 1 1\nframe a 1 0 1 1\n"},
        {"unknown record", "texture quadrants.png\nframes a 0 0 1 1\n"},
        {"good frames then a bad one", "texture quadrants.png\nframe a 0 0 1 1\nframe b 0 0 9 9\n"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(cache()->addSpriteFramesWithString(c.sheet, "assets/ui/", nullptr)) << c.name;
        EXPECT_EQ(cache()->count(), 0u) << c.name;
    }
    EXPECT_FALSE(cache()->addSpriteFramesWithFile("ui/absent.txt"));
}

TEST_F(SpriteFrameCacheTest, RemovedFramesComeBackWhenTheSheetIsAddedAgain) {
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("ui/sheet.txt"));
    SpriteFrame* kept = cache()->spriteFrameByName("red");
    kept->retain();
    // References waiting in the autorelease pool would make frames look used, so they are released
    // before the unused ones are removed.
    drainPool(); // as at the end of a frame
    cache()->removeUnusedSpriteFrames();
    EXPECT_EQ(cache()->count(), 1u);
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("ui/sheet.txt"));
    EXPECT_EQ(cache()->count(), 3u);
    // Adding the sheet again fills in the two missing names and leaves the existing object in
    // place, so pointers held elsewhere remain the cached ones.
    EXPECT_EQ(cache()->spriteFrameByName("red"), kept);
    kept->release();

    cache()->removeSpriteFramesFromFile("ui/sheet.txt");
    EXPECT_EQ(cache()->count(), 0u);
    // A name taken by another sheet first keeps its frame.
    cache()->addSpriteFrame(SpriteFrame::create("ui/quadrants.png", Rect(1, 1, 1, 1)), "red");
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("ui/sheet.txt"));
    // The sheet's own "red" is at (0, 0), so this rectangle tells which of the two frames was
    // kept.
    EXPECT_TRUE(cache()->spriteFrameByName("red")->getRect().equals(Rect(1, 1, 1, 1)));
    cache()->removeSpriteFramesFromFile("ui/sheet.txt");
    // Removing by file takes out only frames that came from that sheet; this "red" was added by
    // hand and stays.
    EXPECT_NE(cache()->spriteFrameByName("red"), nullptr);
}
