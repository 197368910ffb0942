// The glyph cell textures shared by font and size on a real GL context: the texture and
// cell sizes made from a glyph count, one allocation per pair, and counts that no
// texture can hold.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "label_nodes/SharedSplits.h"

using namespace stage;

namespace {
using SharedSplitsTest = gfxtest::RenderTest;
} // namespace

TEST_F(SharedSplitsTest, SizedFromTheGlyphCountOncePerFontAndSize) {
    struct Case {
        float size;
        int count;
        int cellWidth, cellHeight, side;
    } cases[] = {
        // 100 × 13 / 16 + 1 = 82 cells: 10 a side, 130 pixels, 256 as a power of two.
        {12, 100, 13, 16, 256},
        // One cell of 31 x 34: a 32-pixel square has no row for it, 64 has two cells.
        {30, 0, 31, 34, 64},
        // 40 × 17 / 20 + 1 = 35: 6 a side, 102 pixels, 128 holds 7 × 6 = 42 cells.
        {16, 40, 17, 20, 128},
    };
    for (const Case& c : cases) {
        TextureSplit* split = SharedSplits::allocSharedTexture(c.size, "Sized", c.count);
        ASSERT_NE(split, nullptr) << c.size;
        EXPECT_EQ(SharedSplits::getSharedSplit(c.size, "Sized"), split) << c.size;
        EXPECT_EQ(split->getCellSize(), Size(c.cellWidth, c.cellHeight)) << c.size;
        EXPECT_EQ(split->getTexture()->getPixelsWide(), static_cast<unsigned>(c.side)) << c.size;
        EXPECT_EQ(split->getTexture()->getPixelsHigh(), static_cast<unsigned>(c.side)) << c.size;
        EXPECT_GE(split->getTotal(), c.count) << c.size;
    }
    EXPECT_EQ(SharedSplits::getSharedSplit(13, "Sized"), nullptr);
    EXPECT_EQ(SharedSplits::getSharedSplit(12, "Other"), nullptr);
    EXPECT_EQ(SharedSplits::splitsOf("Sized")->size(), 3u);
    EXPECT_EQ(SharedSplits::splitsOf("Other"), nullptr);
    // More glyphs than any texture holds: refused, and the pair stays free.
    EXPECT_EQ(SharedSplits::allocSharedTexture(12, "Huge", 2000000000), nullptr);
    EXPECT_EQ(SharedSplits::getSharedSplit(12, "Huge"), nullptr);
}

using SharedSplitsDeathTest = SharedSplitsTest;

TEST_F(SharedSplitsDeathTest, ASecondAllocationAsserts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            SharedSplits::allocSharedTexture(14, "Twice", 10);
            SharedSplits::allocSharedTexture(14, "Twice", 10);
        },
        "allocation just allowed once!");
}
