// The TrueType label's styles on a real GL context: the styled copies of each font style
// with their offsets and colours, drawn with one indexed draw; the line styles' points
// and line; the texture put together from glyph images with different baselines, kept
// over a context loss; bad and empty text.
#include "LabelRenderFixture.h"
#include "QuadrantPicture.h"

#include "label_nodes/ImageArray.h"
#include "stage/gl/Texture2D.h"
#include "stage/io/Utf8.h"
#include "stage/scene/LabelTTF.h"

#include <algorithm>
#include <vector>

using namespace stage;
using namespace gfxtest;

namespace {

class LabelStylesTest : public labeltest::LabelRenderTest {
protected:
    LabelTTF* makeLabel(const std::string& text, float size = 20) {
        LabelTTF* label = LabelTTF::create(text, "", size);
        label->setAnchorPoint(Point(0, 0));
        label->setPosition(Point(10, 10));
        return label;
    }
    // Whether some pixel of the last frame is near colour.
    bool frameShows(const Color4B& colour) const {
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                if (nearColor(pixel(x, y), colour, 40))
                    return true;
        return false;
    }
};

Point at(const Vertex3F& v) {
    return Point(v.x, v.y);
}

} // namespace

TEST_F(LabelStylesTest, EachFontStyleCopiesTheQuadWithItsOffsetsAndColours) {
    LabelTTF* label = makeLabel("Ab");
    label->setColor(Color3B(0, 255, 0));
    label->setFrameColor(Color3B(255, 0, 0));
    const Color4B F(255, 0, 0, 255), T(0, 255, 0, 255), K(0, 0, 0, 255);
    const struct {
        int style;
        std::vector<Point> offsets;
        std::vector<Color4B> colours;
    } cases[] = {
        {0, {Point(0, 0)}, {T}},
        {1, {Point(1.2f, 0.8f), Point(0, 0)}, {F, T}},
        {2, {Point(1, 0), Point(0, 1), Point(-1, 0), Point(0, -1), Point(0, 0)}, {F, F, F, F, T}},
        {3, {Point(1, 0), Point(-1, 0), Point(0, 0)}, {F, F, T}},
        {4,
         {Point(1, -2), Point(1, 0), Point(0, 1), Point(-1, 0), Point(0, -1), Point(0, 0)},
         {K, F, F, F, F, T}},
        // Not a style: the plain text.
        {9, {Point(0, 0)}, {T}},
        {-1, {Point(0, 0)}, {T}},
    };
    for (const auto& c : cases) {
        label->setFontStyle(c.style);
        ASSERT_EQ(label->getQuadCount(), static_cast<int>(c.offsets.size())) << c.style;
        Color4B colours[LabelTTF::kMaxStyleQuads];
        Point offsets[LabelTTF::kMaxStyleQuads];
        label->getQuadOffset(colours, offsets);
        const V3F_C4B_T2F_Quad& own = label->getQuad();
        for (size_t i = 0; i < c.offsets.size(); ++i) {
            EXPECT_TRUE(offsets[i].equals(c.offsets[i])) << c.style << " copy " << i;
            EXPECT_EQ(colours[i], c.colours[i]) << c.style << " copy " << i;
            const V3F_C4B_T2F_C4F_Quad& copy = label->getQuads()[i];
            EXPECT_FLOAT_EQ(copy.bl.vertices.x, own.bl.vertices.x + c.offsets[i].x);
            EXPECT_FLOAT_EQ(copy.tr.vertices.y, own.tr.vertices.y + c.offsets[i].y);
            EXPECT_EQ(copy.tl.colors, c.colours[i]);
            EXPECT_FLOAT_EQ(copy.br.texCoords.u, own.br.texCoords.u);
        }
    }

    // Half opacity: every copy takes it, premultiplied into the colour as the text's is.
    label->setFontStyle(4);
    label->setOpacity(128);
    Color4B colours[LabelTTF::kMaxStyleQuads];
    Point offsets[LabelTTF::kMaxStyleQuads];
    label->getQuadOffset(colours, offsets);
    EXPECT_EQ(colours[0], Color4B(0, 0, 0, 128));
    EXPECT_EQ(colours[1], Color4B(128, 0, 0, 128));
    EXPECT_EQ(colours[5], Color4B(0, 128, 0, 128));
    EXPECT_EQ(label->getQuads()[1].br.colors, Color4B(128, 0, 0, 128));
}

TEST_F(LabelStylesTest, StyledCopiesAreOneDrawAndTheLineStyleAnother) {
    LabelTTF* label = makeLabel("Hg", 24);
    label->setFrameColor(Color3B(255, 0, 0));
    EXPECT_EQ(render(label), 1u);
    EXPECT_TRUE(frameShows(kWhite));
    EXPECT_FALSE(frameShows(Color4B(255, 0, 0, 255)));

    label->setFontStyle(2);
    EXPECT_EQ(render(label), 1u);
    EXPECT_TRUE(frameShows(kWhite));
    EXPECT_TRUE(frameShows(Color4B(255, 0, 0, 255)));

    label->setLineStyle(kLabelLineStyleUnderline);
    label->setLineColor(Color3B(0, 0, 255));
    EXPECT_EQ(render(label), 2u);
    // The underline runs along the label's bottom edge.
    const int midX = 10 + static_cast<int>(label->getContentSize().width / 2);
    EXPECT_TRUE(nearColor(pixel(midX, 10), kBlue, 40) || nearColor(pixel(midX, 9), kBlue, 40));
}

TEST_F(LabelStylesTest, LineStylePointsComeFromTheQuadCorners) {
    LabelTTF* label = makeLabel("Line");
    const V3F_C4B_T2F_Quad& q = label->getQuad();
    const Point bl = at(q.bl.vertices), br = at(q.br.vertices), tl = at(q.tl.vertices),
                tr = at(q.tr.vertices);
    const struct {
        int style;
        std::vector<Point> points;
    } cases[] = {
        {kLabelLineStyleUnderline, {bl, br}},
        {kLabelLineStyleStrikeThrough,
         {Point(bl.x, (bl.y + tl.y) / 2), Point(br.x, (br.y + tr.y) / 2)}},
        {kLabelLineStyleBox, {bl, br, tr, tl}},
    };
    ASSERT_GT(tl.y, bl.y);
    for (const auto& c : cases) {
        label->setLineStyle(c.style);
        for (size_t i = 0; i < c.points.size(); ++i)
            EXPECT_TRUE(label->getLinePoints()[i].equals(c.points[i])) << c.style << " " << i;
    }
    // A new text moves the box with the quad.
    label->setString("A longer line");
    EXPECT_FLOAT_EQ(label->getLinePoints()[1].x, label->getQuad().br.vertices.x);
}

TEST_F(LabelStylesTest, TextureLinesUpGlyphImagesOnTheirBaselines) {
    LabelStringDelegate::setProvider(labeltest::alternatingSizes);
    LabelTTF* label = makeLabel("gAyB");
    ImageArray* glyphs = dynamic_cast<ImageArray*>(label->getStringDelegate());
    ASSERT_NE(glyphs, nullptr);
    ASSERT_EQ(glyphs->count(), 4u);
    ASSERT_NE(glyphs->frameAt(0)->getImage()->getFontAlign(),
              glyphs->frameAt(1)->getImage()->getFontAlign());

    // Expected: glyph i at x = the widths before it, its picture's top at ascent - its
    // baseline distance.
    int width = 0, ascent = 0, descent = 0;
    for (unsigned int i = 0; i < glyphs->count(); ++i) {
        const ImageFrame* f = glyphs->frameAt(i);
        width += f->getWidth();
        ascent = std::max(ascent, f->getImage()->getFontAlign());
        descent = std::max(descent, f->getHeight() - f->getImage()->getFontAlign());
    }
    const int height = ascent + descent;
    std::vector<int> coverage(static_cast<size_t>(width) * height, 0);
    int x0 = 0;
    for (unsigned int i = 0; i < glyphs->count(); ++i) {
        const ImageFrame* f = glyphs->frameAt(i);
        const Image* image = f->getImage();
        const int top = ascent - image->getFontAlign();
        for (int row = 0; row < f->getHeight(); ++row)
            for (int col = 0; col < f->getWidth(); ++col)
                coverage[static_cast<size_t>(top + row) * width + x0 + col] =
                    image->getData()[(static_cast<size_t>(row) * image->getWidth() +
                                      f->validSubData()->x + col) *
                                     4];
        x0 += f->getWidth();
    }
    ASSERT_NE(label->getTexture(), nullptr);
    EXPECT_EQ(label->getContentSize(), Size(width, height));
    EXPECT_TRUE(label->getTexture()->hasPremultipliedAlpha());

    const auto expectGlyphs = [&](const char* when) {
        render(label);
        int inked = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const int c = coverage[static_cast<size_t>(y) * width + x];
                inked += c > 0;
                ASSERT_TRUE(nearColor(pixel(10 + x, 10 + height - 1 - y), Color4B(c, c, c, 255)))
                    << when << " at " << x << "," << y;
            }
        }
        EXPECT_GT(inked, 40) << when;
    };
    expectGlyphs("drawn");
    loseAndRestoreContext();
    expectGlyphs("after a context loss");
}

TEST_F(LabelStylesTest, EmptyBadAndBrokenLinesOfText) {
    LabelTTF* empty = makeLabel("");
    EXPECT_EQ(empty->getTexture(), nullptr);
    EXPECT_EQ(empty->getContentSize(), Size());
    EXPECT_EQ(render(empty), 0u);

    // Malformed bytes are replacement characters, one per bad sequence.
    const float replacement = makeLabel(u8"\uFFFD")->getContentSize().width;
    LabelTTF* bad = makeLabel("\xff\xfe");
    ASSERT_NE(bad->getTexture(), nullptr);
    EXPECT_FLOAT_EQ(bad->getContentSize().width, 2 * replacement);

    // A font nobody registered is drawn in the default font.
    LabelTTF* missing = LabelTTF::create("Font", "NoSuchFont", 20);
    EXPECT_EQ(missing->getContentSize(), makeLabel("Font")->getContentSize());

    // Glyph images make one line: text with a line break is a paragraph of two.
    const float line = makeLabel("a")->getContentSize().height;
    EXPECT_GT(makeLabel("a\nb")->getContentSize().height, 1.5f * line);
}

TEST_F(LabelStylesTest, FontSizeAndBoxChangesAreRenderedAgain) {
    // The glyph images follow the size, not only the text.
    LabelTTF* label = makeLabel("Size", 12);
    label->setFontSize(24);
    EXPECT_EQ(label->getContentSize(), makeLabel("Size", 24)->getContentSize());
    // A box of one width lays the text out in it, right aligned here.
    LabelTTF* boxed = LabelTTF::create("Hi", "", 20, Size(100, 0), kTextAlignmentRight);
    EXPECT_FLOAT_EQ(boxed->getContentSize().width, 100);
}
