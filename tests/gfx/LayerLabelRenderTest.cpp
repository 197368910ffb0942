/*
 * Draws colour layers and text labels into the headless frame and checks the pixels read back.
 * Label tests ask the fixture's text renderer for the same text and size, then compare that bitmap
 * with the frame pixel by pixel, so no glyph shapes are stored here. This only works while a
 * label's texture is drawn 1:1 on whole pixels, which is why anchors are set to the lower-left
 * corner and positions are whole numbers. Layout checks rest on sizes from measureText, since
 * glyph sizes depend on the font.
 */
#include "QuadrantPicture.h"
#include "RenderFixture.h"

#include "stage/director/Director.h"
#include "stage/gl/Texture2D.h"
#include "stage/scene/LabelTTF.h"
#include "stage/scene/LayerColor.h"

using namespace stage;
using namespace gfxtest;

namespace {

class LayerLabelRenderTest : public RenderTest {
protected:
    // The label's frame pixels against the renderer's own bitmap: white text drawn 1:1
    // with its lower-left corner at (x0, y0).
    void expectLabelPixels(const std::string& text, int size, int x0, int y0, const Color3B& tint) {
        // Made by m_renderer, which SetUp also installs as the engine's shared text renderer.
        TextBitmap bitmap;
        ASSERT_TRUE(m_renderer.createTextBitmap(text, "", size, bitmap));
        int inked = 0;
        for (int y = 0; y < bitmap.height; ++y) {
            for (int x = 0; x < bitmap.width; ++x) {
                // The text is white, so the first channel of a pixel serves as its glyph coverage,
                // 0 to 255.
                const int coverage = bitmap.pixels[(static_cast<size_t>(y) * bitmap.width + x) * 4];
                if (coverage)
                    ++inked;
                // Coverage scales the tint over a black background: coverage 128 with a red tint
                // gives (128, 0, 0). The frame stays opaque, so alpha is 255.
                const Color4B expected(static_cast<uint8_t>(tint.r * coverage / 255),
                                       static_cast<uint8_t>(tint.g * coverage / 255),
                                       static_cast<uint8_t>(tint.b * coverage / 255), 255);
                // Bitmap rows run from the top and pixel() counts from the bottom, so row 0 is
                // read at y0 + height - 1.
                ASSERT_TRUE(nearColor(pixel(x0 + x, y0 + bitmap.height - 1 - y), expected, 2))
                    << "glyph pixel " << x << "," << y;
            }
        }
        // A blank bitmap would match a black frame everywhere; this makes sure there was text to
        // compare.
        EXPECT_GT(inked, 20);
    }
};

} // namespace

TEST_F(LayerLabelRenderTest, ColourLayerFillsItsRectangle) {
    LayerColor* layer = LayerColor::create(Color4B(255, 0, 0, 128), 60, 40);
    ASSERT_NE(layer, nullptr);
    // The layer's lower-left corner goes here, so it covers x 20 to 79 and y 30 to 69. The points
    // below lie just inside and just outside those edges.
    layer->setPosition(Point(20, 30));
    EXPECT_EQ(render(layer), 1u);
    // Red is 255 * 128 / 255 = 128 over black. Alpha is blended by the same factors: 128 * 128 /
    // 255 + 127 is about 191.
    EXPECT_TRUE(nearColor(pixel(21, 31), Color4B(128, 0, 0, 191)));
    EXPECT_TRUE(nearColor(pixel(79, 69), Color4B(128, 0, 0, 191)));
    EXPECT_TRUE(nearColor(pixel(19, 31), kBlack));
    EXPECT_TRUE(nearColor(pixel(80, 69), kBlack));
    EXPECT_TRUE(nearColor(pixel(79, 70), kBlack));

    layer->setColor(Color3B(0, 255, 0));
    layer->setOpacity(255);
    // The corner stays in place, so the layer now covers x 20 to 29 and y 30 to 39; (35, 35) was
    // inside before and is black now.
    layer->changeWidthAndHeight(10, 10);
    render(layer);
    EXPECT_TRUE(nearColor(pixel(25, 35), kGreen));
    EXPECT_TRUE(nearColor(pixel(35, 35), kBlack));
    // Without a size: the window.
    LayerColor* full = LayerColor::create(Color4B(0, 0, 255, 255));
    EXPECT_EQ(full->getContentSize(), Size(kWidth, kHeight));
    render(full);
    EXPECT_TRUE(nearColor(pixel(kWidth - 1, kHeight - 1), kBlue));
}

TEST_F(LayerLabelRenderTest, LabelShowsTheRenderersGlyphs) {
    LabelTTF* label = LabelTTF::create("Hig", "", 20);
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint(Point(0, 0));
    label->setPosition(Point(10, 10));
    const std::vector<int> measured = m_renderer.measureText("Hig", "", 20);
    EXPECT_EQ(label->getContentSize(), Size(measured[0], measured[1]));
    EXPECT_EQ(render(label), 1u);
    expectLabelPixels("Hig", 20, 10, 10, Color3B(255, 255, 255));

    label->setColor(Color3B(255, 0, 0));
    render(label);
    expectLabelPixels("Hig", 20, 10, 10, Color3B(255, 0, 0));

    // An empty string drops the texture, and the label then makes no draw call at all. Setting
    // text again must bring a texture back.
    label->setString("");
    EXPECT_EQ(label->getTexture(), nullptr);
    EXPECT_EQ(render(label), 0u);
    label->setString("ok");
    EXPECT_NE(label->getTexture(), nullptr);
}

TEST_F(LayerLabelRenderTest, LabelRendersAtTheScaledFontSize) {
    // A design window of 128 x 96 on the 160 x 120 surface: scale and coefficient 1.25.
    Director::sharedDirector()->setAbstractWindowSize(Size(128, 96));
    ASSERT_FLOAT_EQ(Director::sharedDirector()->getScaledCoef(), 1.25f);
    LabelTTF* label = LabelTTF::create("Hig", "", 20);
    // The texture is expected at font size 20 * 1.25 = 25, while the content size below is divided
    // by 1.25 to stay in design units.
    const std::vector<int> measured = m_renderer.measureText("Hig", "", 25);
    ASSERT_NE(label->getTexture(), nullptr);
    EXPECT_EQ(label->getTexture()->getPixelsWide(), static_cast<unsigned int>(measured[0]));
    EXPECT_EQ(label->getTexture()->getPixelsHigh(), static_cast<unsigned int>(measured[1]));
    EXPECT_FLOAT_EQ(label->getContentSize().width, measured[0] / 1.25f);
    EXPECT_FLOAT_EQ(label->getContentSize().height, measured[1] / 1.25f);
    // Drawn through the design scale, the glyphs land on the frame 1:1 again.
    label->setAnchorPoint(Point(0, 0));
    label->setPosition(Point(8, 8));
    // render() visits the label alone, so the test applies the design scale to the label itself.
    // Its position is not scaled and stays at (8, 8) in the frame.
    label->setScale(1.25f);
    render(label);
    expectLabelPixels("Hig", 25, 8, 8, Color3B(255, 255, 255));
}

TEST_F(LayerLabelRenderTest, LabelBoxAndAlignment) {
    LabelTTF* label = LabelTTF::create("Hi", "", 20, Size(100, 40), kTextAlignmentRight,
                                       kVerticalTextAlignmentBottom);
    ASSERT_NE(label->getTexture(), nullptr);
    EXPECT_EQ(label->getContentSize(), Size(100, 40));
    label->setAnchorPoint(Point(0, 0));
    label->setPosition(Point(20, 30));
    render(label);
    const std::vector<int> measured = m_renderer.measureText("Hi", "", 20);
    // Right and bottom aligned: the text's box ends at the label's right and bottom edges.
    expectLabelPixels("Hi", 20, 20 + 100 - measured[0], 30, Color3B(255, 255, 255));
    // Changing the alignment of an existing label must redo its texture: the text now starts at
    // the box's left edge, x = 20, and stays at the bottom.
    label->setHorizontalAlignment(kTextAlignmentLeft);
    render(label);
    expectLabelPixels("Hi", 20, 20, 30, Color3B(255, 255, 255));
}
