// The label drawn from shared glyph cells, on a real GL context with the desktop's
// FreeType renderer: quads per font style and the buffer's growth, the order and place
// of the quads, glyphs without a cell, cells shared by repeated characters, the dirty
// levels, bad and long texts, the scaled font size, and the drawn pixels against the
// glyph images themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "label_nodes/LabelSharedNode.h"
#include "label_nodes/StringImageCache.h"
#include "script/ScriptTestEngine.h"
#include "stage/director/Director.h"
#include "stage/io/Utf8.h"
#include "stage/scene/SpriteFrame.h"

using namespace stage;

namespace {

class LabelSharedNodeTest : public gfxtest::RenderTest {
protected:
    // A label of the font "Shared" at size 16, whose split holds 64 glyphs.
    LabelSharedNode* label(const std::string& text) {
        if (!LabelSharedNode::getSharedSplit(16, "Shared")) {
            EXPECT_NE(LabelSharedNode::allocSharedTexture(16, "Shared", 64), nullptr);
        }
        return LabelSharedNode::create(text, "Shared", 16);
    }
    static SpriteFrame* frameAt(LabelSharedNode* node, unsigned int i) {
        return static_cast<SpriteFrame*>(node->getSpriteFrames()->objectAtIndex(i));
    }
    // The same glyphs as the label's, from the string image cache.
    static ImageArray* imagesOf(const std::string& text, float size) {
        return StringImageCache::shared()->addStringImage(utf8ToUtf32(text).c_str(), "Shared",
                                                          size);
    }
};

bool sameColour(const Color4B& a, const Color4B& b) {
    return a == b;
}

} // namespace

TEST_F(LabelSharedNodeTest, QuadsPerFontStyleAndTheBufferGrowingByHalf) {
    // Outline on three characters: 15 quads in a buffer of 15 x 3 / 2 + 2.
    LabelSharedNode* node = label("abc");
    ASSERT_NE(node, nullptr);
    node->setFontStyle(2);
    EXPECT_EQ(render(node), 1u);
    EXPECT_EQ(node->getQuadCount(), 15u);
    EXPECT_EQ(node->getCapacity(), 24u);
    const std::vector<uint16_t>& indices = node->getIndices();
    ASSERT_EQ(indices.size(), 24u * 6);
    const std::vector<uint16_t> last(indices.end() - 6, indices.end());
    EXPECT_EQ(last, (std::vector<uint16_t>{92, 93, 94, 93, 94, 95}));
    // Within the capacity the buffer stays; past it, it grows again.
    node->setString("abcd");
    render(node);
    EXPECT_EQ(node->getCapacity(), 24u);
    node->setString("abcdefgh");
    render(node);
    EXPECT_EQ(node->getQuadCount(), 40u);
    EXPECT_EQ(node->getCapacity(), 62u);

    const struct {
        int style;
        unsigned int perGlyph;
    } styles[] = {{0, 1}, {1, 2}, {2, 5}, {3, 3}, {4, 1}, {-1, 1}, {9, 1}};
    for (const auto& s : styles) {
        LabelSharedNode* styled = label("ab");
        styled->setFontStyle(s.style);
        EXPECT_EQ(render(styled), 1u) << s.style;
        EXPECT_EQ(styled->getQuadCount(), 2 * s.perGlyph) << s.style;
        EXPECT_EQ(styled->getFontStyle(), s.style);
    }
}

TEST_F(LabelSharedNodeTest, EachGlyphHasItsCopiesThenItselfAlongThePen) {
    LabelSharedNode* node = label("ab");
    node->setFontStyle(2);
    node->setFrameColor(Color3B(255, 0, 0));
    node->setColor(Color3B(0, 0, 255));
    render(node);
    ASSERT_EQ(node->getQuadCount(), 10u);

    ImageArray* images = imagesOf("ab", 16);
    float width = 0, ascent = 0, descent = 0;
    images->getImageMatrics(width, ascent, descent);
    EXPECT_EQ(node->getContentSize(), Size(width, ascent + descent));

    const Texture2D* texture = node->getSplit()->getTexture();
    const float tw = static_cast<float>(texture->getPixelsWide());
    const float th = static_cast<float>(texture->getPixelsHigh());
    const Size cell = node->getSplit()->getCellSize();
    const Point offsets[] = {Point(1, 0), Point(0, 1), Point(-1, 0), Point(0, -1), Point(0, 0)};
    float x = 0;
    for (unsigned int g = 0; g < 2; ++g) {
        SCOPED_TRACE(g);
        SpriteFrame* frame = frameAt(node, g);
        const Rect& rect = frame->getRect();
        EXPECT_EQ(rect.size, cell);
        EXPECT_EQ(frame->getOriginalSize(),
                  Size(static_cast<float>(images->frameAt(g)->getWidth()), ascent + descent));
        for (unsigned int j = 0; j < 5; ++j) {
            SCOPED_TRACE(j);
            const V3F_C4B_T2F_C4F_Quad& q = node->getQuads()[g * 5 + j];
            const float left = frame->getOffset().x + x + offsets[j].x;
            const float bottom = frame->getOffset().y + offsets[j].y;
            EXPECT_FLOAT_EQ(q.bl.vertices.x, left);
            EXPECT_FLOAT_EQ(q.bl.vertices.y, bottom);
            EXPECT_FLOAT_EQ(q.tr.vertices.x, left + cell.width);
            EXPECT_FLOAT_EQ(q.tr.vertices.y, bottom + cell.height);
            EXPECT_FLOAT_EQ(q.tl.texCoords.u, rect.getMinX() / tw);
            EXPECT_FLOAT_EQ(q.tl.texCoords.v, rect.getMinY() / th);
            EXPECT_FLOAT_EQ(q.br.texCoords.u, rect.getMaxX() / tw);
            EXPECT_FLOAT_EQ(q.br.texCoords.v, rect.getMaxY() / th);
            const Color4B expected = j < 4 ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 255, 255);
            for (const V3F_C4B_T2F_C4F* v : {&q.tl, &q.bl, &q.tr, &q.br})
                EXPECT_PRED2(sameColour, v->colors, expected);
        }
        x += frame->getOriginalSize().width;
    }
    // Half the opacity halves the colours as well: the glyph pixels are premultiplied.
    node->setOpacity(128);
    render(node);
    EXPECT_PRED2(sameColour, node->getQuads()[4].tl.colors, Color4B(0, 0, 128, 128));
    EXPECT_PRED2(sameColour, node->getQuads()[0].tl.colors, Color4B(128, 0, 0, 128));
}

TEST_F(LabelSharedNodeTest, AGlyphWithoutACellDrawsNothing) {
    // Room for one glyph of 13 x 16 pixels only.
    ASSERT_NE(LabelSharedNode::allocSharedTexture(12, "Tiny", 1), nullptr);
    ASSERT_EQ(LabelSharedNode::getSharedSplit(12, "Tiny")->getTotal(), 1);
    LabelSharedNode* node = LabelSharedNode::create("ab", "Tiny", 12);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(render(node), 1u);
    ASSERT_EQ(node->getQuadCount(), 2u);
    EXPECT_TRUE(frameAt(node, 0)->getRect().equals(Rect(0, 0, 13, 16)));
    EXPECT_TRUE(frameAt(node, 1)->getRect().equals(Rect()));
    const V3F_C4B_T2F_C4F_Quad& none = node->getQuads()[1];
    EXPECT_EQ(none.bl.vertices.x, none.tr.vertices.x);
    EXPECT_EQ(none.bl.vertices.y, none.tr.vertices.y);
    // The pen still moves past it.
    EXPECT_FLOAT_EQ(none.bl.vertices.x, frameAt(node, 0)->getOriginalSize().width);
}

TEST_F(LabelSharedNodeTest, RepeatedCharactersShareOneCellUploadedOnce) {
    LabelSharedNode* node = label("aba");
    TextureSplit* split = node->getSplit();
    const size_t freeAfterFirst = split->freeCount();
    EXPECT_EQ(split->getTotal() - freeAfterFirst, 2u);
    EXPECT_TRUE(frameAt(node, 0)->getRect().equals(frameAt(node, 2)->getRect()));
    EXPECT_FALSE(frameAt(node, 0)->getRect().equals(frameAt(node, 1)->getRect()));
    // Another label with the same characters takes no cell and uploads nothing.
    LabelSharedNode* other = label("ba");
    EXPECT_EQ(split->freeCount(), freeAfterFirst);
    EXPECT_TRUE(frameAt(other, 1)->getRect().equals(frameAt(node, 0)->getRect()));
    EXPECT_EQ(split->querySplit('a')->uploadCount(), 1u);
    EXPECT_EQ(split->querySplit('b')->uploadCount(), 1u);
}

TEST_F(LabelSharedNodeTest, PendingWorkRunsOnceAtTheHighestLevelAsked) {
    LabelSharedNode* node = label("ab");
    render(node);
    EXPECT_EQ(node->getDirty(), 0);
    // Kept alive here, so that a rebuilt array cannot come back at the same address.
    Array* frames = node->getSpriteFrames();
    frames->retain();

    // Nothing pending: nothing rebuilt; the same values set again change nothing.
    node->setColor(node->getColor());
    node->setFontStyle(node->getFontStyle());
    node->setString("ab");
    EXPECT_EQ(node->getDirty(), 0);
    render(node);
    EXPECT_EQ(node->getSpriteFrames(), frames);

    // Colours only; then a style change raises it and a later colour keeps it raised.
    node->setColor(Color3B(255, 0, 0));
    EXPECT_EQ(node->getDirty(), 1);
    node->setFontStyle(2);
    node->setOpacity(200);
    EXPECT_EQ(node->getDirty(), 2);
    render(node);
    EXPECT_EQ(node->getDirty(), 0);
    EXPECT_EQ(node->getSpriteFrames(), frames);
    EXPECT_EQ(node->getQuadCount(), 10u);
    EXPECT_PRED2(sameColour, node->getQuads()[9].br.colors, Color4B(200, 0, 0, 200));

    // A new text has new glyphs at once and new quads at the next draw, even with a
    // colour change after it.
    node->setString("xyz");
    EXPECT_NE(node->getSpriteFrames(), frames);
    node->setColor(Color3B(0, 255, 0));
    EXPECT_EQ(node->getDirty(), 2);
    render(node);
    EXPECT_EQ(node->getQuadCount(), 15u);
    EXPECT_PRED2(sameColour, node->getQuads()[14].br.colors, Color4B(0, 200, 0, 200));

    // Glyphs asked for, then colours: the glyphs are still rebuilt.
    Array* before = node->getSpriteFrames();
    before->retain();
    node->setDirty(3);
    node->setFrameColor(Color3B(0, 0, 255));
    EXPECT_EQ(node->getDirty(), 3);
    render(node);
    EXPECT_NE(node->getSpriteFrames(), before);
    EXPECT_EQ(node->getSpriteFrames()->count(), 3u);
    EXPECT_PRED2(sameColour, node->getQuads()[0].br.colors, Color4B(0, 0, 200, 200));

    // A hidden label does its work when it is shown.
    node->setVisible(false);
    node->setColor(Color3B(255, 255, 255));
    render(node);
    EXPECT_EQ(node->getDirty(), 1);
    before->release();
    frames->release();
}

TEST_F(LabelSharedNodeTest, EmptyBadAndLongTexts) {
    const struct {
        std::string text;
        unsigned int glyphs;
    } cases[] = {
        {"", 0},
        // One replacement character for the bad byte.
        {"a\xFF", 2},
        // The text ends at a zero byte.
        {std::string("a\0b", 3), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.glyphs);
        LabelSharedNode* node = label(c.text);
        ASSERT_NE(node, nullptr);
        // A style change on an empty label has nothing to lay out, and draws nothing.
        node->setFontStyle(2);
        EXPECT_EQ(render(node), c.glyphs ? 1u : 0u);
        EXPECT_EQ(node->getSpriteFrames()->count(), c.glyphs);
        EXPECT_EQ(node->getQuadCount(), c.glyphs * 5);
    }
    // More quads than 16-bit indices reach: the label draws the characters that fit.
    LogCapture log;
    LabelSharedNode* node = label(std::string(3300, 'a'));
    node->setFontStyle(2);
    EXPECT_EQ(render(node), 1u);
    EXPECT_EQ(node->getQuadCount(), 3276u * 5);
    EXPECT_LE(node->getCapacity(), 65536u / 4);
    EXPECT_EQ(*std::max_element(node->getIndices().begin(), node->getIndices().end()), 65535);
    EXPECT_EQ(log.matching("3300 characters, drawing the first 3276").size(), 1u);
}

TEST_F(LabelSharedNodeTest, QuadsAreInPointsAtAScaledFontSize) {
    Director::sharedDirector()->setFontScale(2);
    LabelSharedNode* node = label("ab");
    render(node);
    ImageArray* images = imagesOf("ab", 32);
    float width = 0, ascent = 0, descent = 0;
    images->getImageMatrics(width, ascent, descent);
    EXPECT_EQ(node->getContentSize(), Size(width / 2, (ascent + descent) / 2));
    // The second glyph starts where the first one's width in points ends.
    EXPECT_FLOAT_EQ(node->getQuads()[1].bl.vertices.x,
                    static_cast<float>(images->frameAt(0)->getWidth()) / 2);
    EXPECT_FLOAT_EQ(node->getQuads()[1].tr.vertices.x - node->getQuads()[1].bl.vertices.x,
                    node->getSplit()->getCellSize().width / 2);
}

TEST_F(LabelSharedNodeTest, DrawnPixelsAreTheGlyphImages) {
    LabelSharedNode* node = label("Hi");
    node->setAnchorPoint(Point(0, 0));
    // The cells' lower edge on a whole pixel, so that texels and pixels meet one to one.
    const float bottom = frameAt(node, 0)->getOffset().y;
    const int left = 20, base = 40;
    node->setPosition(Point(static_cast<float>(left), base - (bottom - std::floor(bottom))));
    const int cellBottom = base + static_cast<int>(std::floor(bottom));
    EXPECT_EQ(render(node), 1u);

    // What the cells hold: each glyph's slice of its image at the cell's top-left corner.
    std::vector<Color4B> expected(static_cast<size_t>(m_width) * m_height, Color4B(0, 0, 0, 255));
    ImageArray* images = imagesOf("Hi", 16);
    const int cellHeight = static_cast<int>(node->getSplit()->getCellSize().height);
    int x = left;
    for (unsigned int g = 0; g < images->count(); ++g) {
        const ImageFrame* frame = images->frameAt(g);
        const Image* image = frame->getImage();
        const ImageSubData* glyph = frame->validSubData();
        ASSERT_NE(glyph, nullptr);
        for (int row = 0; row < glyph->height && row < cellHeight; ++row) {
            for (int column = 0; column < glyph->width; ++column) {
                const unsigned char* p =
                    image->getData() +
                    (static_cast<size_t>(row) * image->getWidth() + glyph->x + column) * 4;
                const int y = cellBottom + cellHeight - 1 - row;
                // Premultiplied white glyphs over black: the colour is the texel's.
                expected[static_cast<size_t>(y) * m_width + x + column] =
                    Color4B(p[0], p[1], p[2], 255);
            }
        }
        x += glyph->width;
    }
    int lit = 0, wrong = 0;
    for (int y = 0; y < m_height; ++y) {
        for (int px = 0; px < m_width; ++px) {
            const Color4B want = expected[static_cast<size_t>(y) * m_width + px];
            Color4B got = pixel(px, y);
            got.a = 255;
            lit += want.r > 128;
            wrong += !gfxtest::nearColor(got, want);
        }
    }
    EXPECT_GT(lit, 20);
    EXPECT_EQ(wrong, 0);

    // Transparent at opacity 0; outlined, the stroke stays white and red rims it.
    node->setOpacity(0);
    render(node);
    EXPECT_TRUE(std::all_of(m_frame.begin(), m_frame.end(),
                            [i = 0](uint8_t v) mutable { return (i++ % 4 == 3) || v == 0; }));
    node->setOpacity(255);
    node->setFontStyle(2);
    node->setFrameColor(Color3B(255, 0, 0));
    render(node);
    // The first fully lit pixel of the text, left to right, bottom to top.
    int firstX = -1, firstY = -1;
    for (int px = 0; px < m_width && firstX < 0; ++px) {
        for (int y = 0; y < m_height; ++y) {
            if (expected[static_cast<size_t>(y) * m_width + px].r == 255) {
                firstX = px;
                firstY = y;
                break;
            }
        }
    }
    ASSERT_GE(firstX, 1);
    EXPECT_TRUE(gfxtest::nearColor(pixel(firstX, firstY), Color4B(255, 255, 255, 255)));
    // Left of the text in that row, the copy one point to the left shows in the frame
    // colour alone.
    int edge = firstX;
    while (edge > 0 && expected[static_cast<size_t>(firstY) * m_width + edge - 1].r > 0)
        --edge;
    ASSERT_GE(edge, 1);
    const Color4B rim = pixel(edge - 1, firstY);
    EXPECT_GE(rim.r, expected[static_cast<size_t>(firstY) * m_width + edge].r - 2);
    EXPECT_LE(rim.g, 2);
    EXPECT_LE(rim.b, 2);
}

TEST_F(LabelSharedNodeTest, ASizeOrFontWithoutATextureHasNoSplit) {
    ASSERT_NE(LabelSharedNode::allocSharedTexture(16, "Shared", 64), nullptr);
    EXPECT_EQ(LabelSharedNode::getSharedSplit(17, "Shared"), nullptr);
    EXPECT_EQ(LabelSharedNode::getSharedSplit(16, "Other"), nullptr);
    // Not a size: no texture, and no size matches it.
    EXPECT_EQ(LabelSharedNode::allocSharedTexture(std::nanf(""), "Shared", 4), nullptr);
    EXPECT_EQ(LabelSharedNode::getSharedSplit(std::nanf(""), "Shared"), nullptr);
}

using LabelSharedNodeDeathTest = LabelSharedNodeTest;

TEST_F(LabelSharedNodeDeathTest, ATextWithoutItsSplitAsserts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(LabelSharedNode::create("a", "Unallocated", 16),
                 "no valid split for this format!");
}
