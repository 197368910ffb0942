/*
 * Draws sprites made from tiny textures and samples the frame where each texel should land.
 * Textures are enlarged 20 times or more with nearest-texel filtering, so a sample in the middle
 * of a texel gives its exact colour. Most checks share one layout: a 40 x 40 box centred at (80,
 * 60), built by quadrantSprite() and read by expectQuarters(). Draw call counts from render() show
 * whether a sprite was drawn or skipped, which black pixels alone could not tell.
 */
#include "QuadrantPicture.h"
#include "RenderFixture.h"

#include "stage/gl/Texture2D.h"
#include "stage/scene/Sprite.h"
#include "stage/scene/SpriteFrame.h"

#include <GLES2/gl2.h>

using namespace stage;
using namespace gfxtest;

namespace {

class SpriteRenderTest : public RenderTest {
protected:
    // The quadrant picture, each texel 20 pixels wide, centred at (80, 60).
    Sprite* quadrantSprite() {
        Sprite* sprite = Sprite::createWithTexture(makeTexture(quadrantPixels(), 2, 2));
        // 2 texels * 20 = 40 pixels a side, so the sprite covers x 60 to 100 and y 40 to 80.
        sprite->setScale(20);
        sprite->setPosition(Point(80, 60));
        return sprite;
    }
    // The colours at the four quarters of the sprite: upper-left, upper-right,
    // lower-left, lower-right.
    void expectQuarters(const Color4B& ul, const Color4B& ur, const Color4B& ll,
                        const Color4B& lr) {
        // The points lie 10 pixels from the centre each way, in the middle of a texel. Y grows
        // upwards here, so the upper row is y = 70.
        EXPECT_TRUE(nearColor(pixel(70, 70), ul));
        EXPECT_TRUE(nearColor(pixel(90, 70), ur));
        EXPECT_TRUE(nearColor(pixel(70, 50), ll));
        EXPECT_TRUE(nearColor(pixel(90, 50), lr));
        // Lies 10 pixels left of the box and catches a sprite that is too wide or misplaced.
        EXPECT_TRUE(nearColor(pixel(50, 60), kBlack));
    }
};

} // namespace

TEST_F(SpriteRenderTest, PictureUprightFlippedAndRotated) {
    const struct {
        const char* name;
        bool flipX, flipY;
        float rotation;
        Color4B ul, ur, ll, lr;
    } cases[] = {
        {"upright", false, false, 0, kRed, kGreen, kBlue, kWhite},
        {"flipX", true, false, 0, kGreen, kRed, kWhite, kBlue},
        {"flipY", false, true, 0, kBlue, kWhite, kRed, kGreen},
        {"both", true, true, 0, kWhite, kBlue, kGreen, kRed},
        {"90 clockwise", false, false, 90, kBlue, kRed, kWhite, kGreen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* sprite = quadrantSprite();
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        // Positive angles turn clockwise: at 90 the lower-left blue moves to the upper left and
        // the red to the upper right.
        sprite->setRotation(c.rotation);
        EXPECT_EQ(render(sprite), 1u);
        expectQuarters(c.ul, c.ur, c.ll, c.lr);
    }
}

TEST_F(SpriteRenderTest, TextureRectsAndRotatedFrames) {
    Sprite* sprite = quadrantSprite();
    // The rectangle is in texels from the top left, so (1, 0) picks the green one. It also shrinks
    // the content to 1 x 1, and the scale of 40 then restores the 40 x 40 box that
    // expectQuarters() samples.
    sprite->setTextureRect(Rect(1, 0, 1, 1));
    EXPECT_EQ(sprite->getContentSize(), Size(1, 1));
    sprite->setScale(40);
    render(sprite);
    expectQuarters(kGreen, kGreen, kGreen, kGreen);

    // The picture "red | green" stored turned clockwise: a column, red on top.
    const std::vector<uint8_t> stored = {255, 0, 0, 255, 0, 255, 0, 255};
    // The rectangle gives the upright size, 2 x 1, though the texture is 1 x 2. The sprite has to
    // turn the texture coordinates back, which puts red on the left.
    SpriteFrame* frame = SpriteFrame::createWithTexture(makeTexture(stored, 1, 2), Rect(0, 0, 2, 1),
                                                        true, Point(), Size(2, 1));
    Sprite* rotated = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(rotated, nullptr);
    EXPECT_TRUE(rotated->isTextureRectRotated());
    EXPECT_EQ(rotated->getContentSize(), Size(2, 1));
    rotated->setScale(20);
    rotated->setPosition(Point(80, 60));
    render(rotated);
    EXPECT_TRUE(nearColor(pixel(70, 60), kRed));
    EXPECT_TRUE(nearColor(pixel(90, 60), kGreen));
    EXPECT_TRUE(rotated->isFrameDisplayed(frame));

    // A trimmed frame keeps its untrimmed size and sits at its offset.
    SpriteFrame* trimmed =
        SpriteFrame::createWithTexture(makeTexture(quadrantPixels(), 2, 2), Rect(0, 0, 1, 1), false,
                                       Point(-1.5f, 1.5f), Size(4, 4));
    // At scale 10 the 4 x 4 box covers x 60 to 100 and y 40 to 80. The offset (-1.5, 1.5) moves
    // the texel's centre to (80 - 15, 60 + 15) = (65, 75), and the rest of the box stays empty.
    Sprite* offset = Sprite::createWithSpriteFrame(trimmed);
    EXPECT_EQ(offset->getContentSize(), Size(4, 4));
    offset->setScale(10);
    offset->setPosition(Point(80, 60));
    render(offset);
    // Offset up and left: the red texel fills the upper-left corner of the 40x40 box.
    EXPECT_TRUE(nearColor(pixel(65, 75), kRed));
    EXPECT_TRUE(nearColor(pixel(80, 60), kBlack));
}

TEST_F(SpriteRenderTest, ColourAndOpacityBlendByAlphaKind) {
    const std::vector<uint8_t> white(4, 255);
    for (bool premultiplied : {true, false}) {
        SCOPED_TRACE(premultiplied ? "premultiplied" : "straight");
        Sprite* sprite = Sprite::createWithTexture(makeTexture(white, 1, 1, premultiplied));
        // The texture's alpha kind decides both settings. Premultiplied colours must be scaled by
        // opacity before blending; straight ones are scaled by the GL_SRC_ALPHA factor instead.
        EXPECT_EQ(sprite->isOpacityModifyRGB(), premultiplied);
        EXPECT_EQ(sprite->getBlendFunc().src,
                  premultiplied ? GLenum(GL_ONE) : GLenum(GL_SRC_ALPHA));
        sprite->setScale(40);
        sprite->setPosition(Point(80, 60));
        sprite->setColor(Color3B(255, 128, 0));
        sprite->setOpacity(128);
        render(sprite);
        // Straight alpha also blends the frame's alpha by the source alpha.
        EXPECT_TRUE(nearColor(pixel(80, 60), Color4B(128, 64, 0, premultiplied ? 255 : 191), 2));
    }
}

// Two calls mean the sprite and its child were drawn, none that both were skipped. Each sprite is
// 40 pixels wide: centred at x = -15 it still reaches x = 5, while at -30 it ends at -10. At y =
// 150 it starts at 130, above the 120 rows of the frame.
TEST_F(SpriteRenderTest, SpritesOutsideTheScissorBoxAreSkippedWithTheirChildren) {
    const struct {
        const char* name;
        Point position;
        bool scissor;
        unsigned int calls;
    } cases[] = {
        {"inside", Point(80, 60), false, 2},
        {"partly out", Point(-15, 60), false, 2},
        {"wholly left", Point(-30, 60), false, 0},
        {"wholly above", Point(80, 150), false, 0},
        {"outside the scissor box", Point(120, 90), true, 0},
        {"inside the scissor box", Point(20, 20), true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* sprite = Sprite::createWithTexture(makeTexture(quadrantPixels(), 2, 2));
        sprite->setScale(20);
        sprite->setPosition(c.position);
        // A child that would lie on screen is skipped with its parent.
        Sprite* child = Sprite::createWithTexture(sprite->getTexture());
        child->setPosition(Point(1, 1));
        sprite->addChild(child);
        if (c.scissor) {
            glEnable(GL_SCISSOR_TEST);
            // The box covers x below 60 and y below 50. The sprite at (120, 90) starts at x = 100
            // and misses it; the one at (20, 20) ends at 40 and lies within it.
            glScissor(0, 0, 60, 50);
        }
        EXPECT_EQ(render(sprite), c.calls);
        // Scissoring is GL state that lasts beyond the case, so it is switched off before the next
        // one.
        glDisable(GL_SCISSOR_TEST);
    }
}

TEST_F(SpriteRenderTest, ASpriteWithoutTextureDrawsOnlyItsChildren) {
    Sprite* holder = Sprite::create();
    ASSERT_NE(holder, nullptr);
    holder->setPosition(Point(80, 60));
    Sprite* child = quadrantSprite();
    // Child positions are relative to the parent, so the origin puts the picture at the holder's
    // (80, 60), where expectQuarters() looks for it.
    child->setPosition(Point());
    holder->addChild(child);
    // The single call is the child's; the holder still passes its transform on but draws nothing.
    EXPECT_EQ(render(holder), 1u);
    expectQuarters(kRed, kGreen, kBlue, kWhite);
    // A file that cannot be found, a null texture and a null frame each give a null sprite, so
    // callers must check the result.
    EXPECT_EQ(Sprite::create("no/such/file.png"), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
}
