/*
 * Tests the text renderer that draws a string into an RGBA bitmap and can also measure it without
 * drawing. The two results must agree: measureText() returns the total width, the height and then
 * one width per code point, while createTextBitmap() gives the same numbers in the fields of a
 * TextBitmap. The remaining tests look for ink inside single glyph cells and check what comes back
 * for control characters, malformed bytes, bad sizes and a font that doesn't load.
 */
#include "stage/platform/linux/FreeTypeTextRenderer.h"
#include "stage/io/Utf8.h"

#include <gtest/gtest.h>
#include <numeric>

using stage::FreeTypeTextRenderer;
using stage::TextBitmap;

namespace {

class FreeTypeTextRendererTest : public ::testing::Test {
protected:
    FreeTypeTextRenderer m_renderer{QN_FONT_FILE};

    // Columns [from, to) of the bitmap hold some ink.
    static bool hasInk(const TextBitmap& b, int from, int to) {
        for (int y = 0; y < b.height; ++y)
            for (int x = from; x < to; ++x)
                if (b.pixels[(static_cast<size_t>(y) * b.width + x) * 4 + 3])
                    return true;
        return false;
    }
};

} // namespace

TEST_F(FreeTypeTextRendererTest, BitmapAndMeasurementAgree) {
    ASSERT_TRUE(m_renderer.isValid());
    // The second text is split because a hex escape takes in every hex digit that follows, and "d"
    // is one. It has four code points in six bytes, so measureText() must return 4 + 2 values.
    for (const std::string text : {"Hello, world",
                                   "Wi\xE4\xB8\xAD"
                                   "d",
                                   "iiii", "\xC3\xA9t\xC3\xA9"}) {
        for (int size : {12, 22, 40}) {
            TextBitmap bitmap;
            ASSERT_TRUE(m_renderer.createTextBitmap(text, "", size, bitmap)) << text << size;
            const std::vector<int> measured = m_renderer.measureText(text, "", size);
            const std::u32string codes = stage::utf8ToUtf32(text);
            ASSERT_EQ(measured.size(), codes.size() + 2);
            // The first two values are the totals, so the widths start at index 2.
            EXPECT_EQ(std::vector<int>(measured.begin() + 2, measured.end()), bitmap.widths);
            EXPECT_EQ(std::vector<uint32_t>(codes.begin(), codes.end()), bitmap.codes);
            EXPECT_EQ(measured[0], std::accumulate(bitmap.widths.begin(), bitmap.widths.end(), 0));
            EXPECT_EQ(measured[0], bitmap.width);
            EXPECT_EQ(measured[1], bitmap.height);
            EXPECT_GT(bitmap.fontAlignment, 0);
            EXPECT_LT(bitmap.fontAlignment, bitmap.height);
            ASSERT_EQ(bitmap.pixels.size(), static_cast<size_t>(bitmap.width) * bitmap.height * 4);
            // White premultiplied: every byte of a pixel is the same coverage.
            for (size_t i = 0; i < bitmap.pixels.size(); i += 4)
                for (int c = 1; c < 4; ++c)
                    ASSERT_EQ(bitmap.pixels[i], bitmap.pixels[i + c]);
        }
    }
}

TEST_F(FreeTypeTextRendererTest, GlyphsSitSideBySideInTheirCells) {
    TextBitmap bitmap;
    ASSERT_TRUE(m_renderer.createTextBitmap("l l", "", 30, bitmap));
    ASSERT_EQ(bitmap.widths.size(), 3u);
    const int first = bitmap.widths[0], space = bitmap.widths[1];
    EXPECT_TRUE(hasInk(bitmap, 0, first));
    // The cell of the space must stay blank, which shows that neither "l" reaches into it.
    EXPECT_FALSE(hasInk(bitmap, first, first + space));
    EXPECT_TRUE(hasInk(bitmap, first + space, bitmap.width));
    // The size sets the line height; the font name falls back to the default font.
    TextBitmap larger;
    ASSERT_TRUE(m_renderer.createTextBitmap("l l", "NoSuchFont", 60, larger));
    EXPECT_GT(larger.height, bitmap.height);
    EXPECT_GT(larger.width, bitmap.width);
}

TEST_F(FreeTypeTextRendererTest, ControlCharactersAndMalformedTextTakeDefinedWidths) {
    const std::vector<int> measured = m_renderer.measureText("a\nb\xFF", "", 20);
    // Four code points and the two totals. The newline is the second character, so its width is at
    // 2 + 1 = 3, and the bad byte's width is at 5. bitmap.codes has no totals in front, so the bad
    // byte is at index 3 there.
    ASSERT_EQ(measured.size(), 6u);
    EXPECT_EQ(measured[3], 0); // "\n" takes no room
    EXPECT_GT(measured[5], 0); // the bad byte is measured as U+FFFD
    TextBitmap bitmap;
    ASSERT_TRUE(m_renderer.createTextBitmap("a\nb\xFF", "", 20, bitmap));
    EXPECT_EQ(bitmap.codes[3], 0xFFFDu);
}

TEST_F(FreeTypeTextRendererTest, NothingToDrawFailsCleanly) {
    TextBitmap bitmap;
    EXPECT_FALSE(m_renderer.createTextBitmap("", "", 20, bitmap));
    EXPECT_EQ(bitmap.width, 0);
    EXPECT_TRUE(bitmap.pixels.empty());
    // Newlines have no width, so this text leaves nothing to draw although it isn't empty.
    EXPECT_FALSE(m_renderer.createTextBitmap("\n\n", "", 20, bitmap));
    // Measuring is more lenient than drawing: empty text has width 0 but still a line height.
    const std::vector<int> empty = m_renderer.measureText("", "", 20);
    ASSERT_EQ(empty.size(), 2u);
    EXPECT_EQ(empty[0], 0);
    EXPECT_GT(empty[1], 0);
    for (int size : {0, -3, 100000}) {
        EXPECT_FALSE(m_renderer.createTextBitmap("a", "", size, bitmap)) << size;
        // A size out of range gives no values at all, unlike empty text, which gives two.
        EXPECT_TRUE(m_renderer.measureText("a", "", size).empty()) << size;
    }
    // 5000 wide letters in one line at size 200 ask for an enormous bitmap, and the call must
    // refuse.
    EXPECT_FALSE(m_renderer.createTextBitmap(std::string(5000, 'W'), "", 200, bitmap));

    // A font that cannot be loaded doesn't throw. The object exists, reports itself invalid and
    // refuses to draw or measure.
    FreeTypeTextRenderer missing("/no/such/font.ttf");
    EXPECT_FALSE(missing.isValid());
    EXPECT_FALSE(missing.createTextBitmap("a", "", 20, bitmap));
    EXPECT_TRUE(missing.measureText("a", "", 20).empty());
    EXPECT_FALSE(missing.addFont("x", "/no/such/font.ttf"));
}
