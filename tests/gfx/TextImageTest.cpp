/*
 * Renders short texts with a real font and checks the size of the image and where its ink lies.
 * The fixture installs its own FreeType renderer as the shared one, which renderTextImage draws
 * with, and the expected sizes come from measuring with that same renderer, so no test depends on
 * the metrics of a particular font. Positions are compared through the alpha channel: the ink of a
 * boxed text must be the ink of an unboxed one, shifted by the alignment offset.
 */
#include "stage/io/TextImage.h"
#include "stage/io/Image.h"
#include "stage/platform/linux/FreeTypeTextRenderer.h"

#include <gtest/gtest.h>

using namespace stage;

namespace {

class TextImageTest : public ::testing::Test {
protected:
    // The shared pointer refers to a member of this fixture, so TearDown has to clear it before
    // the fixture is destroyed.
    void SetUp() override { TextRenderer::setShared(&m_renderer); }
    void TearDown() override { TextRenderer::setShared(nullptr); }

    // The measured pair is width at 0 and height at 1. An empty text still measures one line high,
    // which gives the unit for counting lines.
    int lineHeight() { return m_renderer.measureText("", "", kSize)[1]; }
    int width(const std::string& text) { return m_renderer.measureText(text, "", kSize)[0]; }

    // First and last inked column and row of an image (-1 when blank).
    struct Ink {
        // Minus one serves as "not found yet", since real columns and rows start at 0.
        int left = -1, right = -1, top = -1, bottom = -1;
    };
    static Ink ink(const Image& image) {
        Ink k;
        for (int y = 0; y < image.getHeight(); ++y) {
            for (int x = 0; x < image.getWidth(); ++x) {
                // Pixels are four bytes with alpha last, so pixel (x, y) has its alpha at (y *
                // width + x) * 4 + 3. Zero alpha counts as blank.
                if (!image.getData()[(static_cast<size_t>(y) * image.getWidth() + x) * 4 + 3])
                    continue;
                // A later row may start further left or end further right, so both columns are
                // updated throughout. Rows come in ascending order, so top is set once and bottom
                // is simply the latest inked row.
                if (k.left < 0 || x < k.left)
                    k.left = x;
                if (x > k.right)
                    k.right = x;
                if (k.top < 0)
                    k.top = y;
                k.bottom = y;
            }
        }
        return k;
    }

    static constexpr int kSize = 20;
    FreeTypeTextRenderer m_renderer{QN_FONT_FILE};
};

} // namespace

TEST_F(TextImageTest, NaturalSizeFollowsTheLines) {
    Image image;
    TextStyle style;
    style.fontSize = kSize;
    ASSERT_TRUE(renderTextImage("Hello\nworld!!", style, image));
    // Without a box the image is as wide as its widest line, here the second, and as high as both
    // lines together.
    EXPECT_EQ(image.getWidth(), width("world!!"));
    EXPECT_EQ(image.getHeight(), 2 * lineHeight());
    EXPECT_TRUE(image.isPremultipliedAlpha());
    // An empty text gives no image and is reported as a failure.
    EXPECT_FALSE(renderTextImage("", style, image));
}

TEST_F(TextImageTest, WrapsAtSpacesAndInsideLongWords) {
    TextStyle style;
    style.fontSize = kSize;
    // Box widths are measured texts plus a small margin, so the breaks are known in advance. Ten
    // letters in a box for four split into 4, 4 and 2, hence three lines, and a box for "aaa bbb"
    // leaves "ccc" to a second line.
    const struct {
        const char* text;
        int boxWidth;
        int lines;
    } cases[] = {
        {"aaa bbb ccc", width("aaa bbb") + 1, 2},
        {"aaa bbb ccc", width("bbb") + 1, 3}, // "bbb" is the widest word
        {"aaaaaaaaaa", width("aaaa") + 1, 3},
        {"aaa bbb", width("aaa bbb") + 5, 1},
    };
    for (const auto& c : cases) {
        // A height of 0 leaves the image as high as the wrapped lines, while the width is kept
        // even when the text is narrower.
        style.dimensions = Size(static_cast<float>(c.boxWidth), 0);
        Image image;
        ASSERT_TRUE(renderTextImage(c.text, style, image)) << c.text;
        EXPECT_EQ(image.getWidth(), c.boxWidth) << c.text;
        EXPECT_EQ(image.getHeight(), c.lines * lineHeight()) << c.text << " in " << c.boxWidth;
    }
}

TEST_F(TextImageTest, AlignmentPlacesTheTextInTheBox) {
    TextStyle style;
    style.fontSize = kSize;
    style.dimensions = Size(200, 100);
    const int textWidth = width("Hi");
    const struct {
        TextAlignment h;
        VerticalTextAlignment v;
        int x, y;
    } cases[] = {
        {kTextAlignmentLeft, kVerticalTextAlignmentTop, 0, 0},
        {kTextAlignmentCenter, kVerticalTextAlignmentCenter, (200 - textWidth) / 2,
         (100 - lineHeight()) / 2},
        {kTextAlignmentRight, kVerticalTextAlignmentBottom, 200 - textWidth, 100 - lineHeight()},
    };
    // Glyph ink rarely starts exactly at the corner of its line box. This unboxed rendering
    // supplies that inset, which is then added to each expected offset.
    Image reference;
    ASSERT_TRUE(renderTextImage(
        "Hi", TextStyle{"", kSize, Size(), kTextAlignmentLeft, kVerticalTextAlignmentTop},
        reference));
    const Ink base = ink(reference);
    for (const auto& c : cases) {
        style.hAlignment = c.h;
        style.vAlignment = c.v;
        Image image;
        ASSERT_TRUE(renderTextImage("Hi", style, image));
        ASSERT_EQ(image.getWidth(), 200);
        ASSERT_EQ(image.getHeight(), 100);
        const Ink k = ink(image);
        // With a text 31 pixels wide, centring gives (200 - 31) / 2 = 84 by integer division, so
        // an odd remainder goes to the right side.
        EXPECT_EQ(k.left, base.left + c.x) << c.h << "/" << c.v;
        EXPECT_EQ(k.top, base.top + c.y) << c.h << "/" << c.v;
    }
}

TEST_F(TextImageTest, WithoutARendererNothingIsDrawn) {
    // This takes away the renderer SetUp installed; TearDown clearing it once more changes
    // nothing.
    TextRenderer::setShared(nullptr);
    Image image;
    TextStyle style;
    style.fontSize = kSize;
    EXPECT_FALSE(renderTextImage("Hi", style, image));
    EXPECT_TRUE(image.isEmpty());
}
