/*
 * Plays a three-frame Animation on a sprite through an Animate action and checks which frame is
 * set at chosen times. The fixture cuts the frames and the sprite from one 2 x 2 texture. The
 * tests start the action by hand, advance it with step() and read the result from the sprite's
 * state through shown(), so no pixels are compared.
 */
#include "QuadrantPicture.h"
#include "RenderFixture.h"

#include "stage/gl/Texture2D.h"
#include "stage/scene/Animate.h"
#include "stage/scene/Animation.h"
#include "stage/scene/Sprite.h"
#include "stage/scene/SpriteFrame.h"

using namespace stage;
using namespace gfxtest;

namespace {

class AnimateTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        Texture2D* texture = makeTexture(quadrantPixels(), 2, 2);
        Array* frames = Array::create();
        // In units of 0.1 s the frames last 0.1, 0.2 and 0.1 s: they begin at 0, 0.1 and 0.3, and
        // a loop ends at 0.4.
        const float units[3] = {1, 2, 1};
        for (int i = 0; i < 3; ++i) {
            m_frames[i] = SpriteFrame::createWithTexture(texture, Rect(i % 2, i / 2, 1, 1));
            frames->addObject(AnimationFrame::create(m_frames[i], units[i]));
        }
        m_animation = Animation::create(frames, 0.1f);
        // The fourth texel belongs to none of the frames, so shown() gives -1 until the action has
        // set one.
        m_sprite = Sprite::createWithTexture(texture, Rect(1, 1, 1, 1));
    }
    // Which of the three frames the sprite shows (-1: none of them).
    int shown() const {
        for (int i = 0; i < 3; ++i)
            if (m_sprite->isFrameDisplayed(m_frames[i]))
                return i;
        return -1;
    }

    SpriteFrame* m_frames[3] = {};
    Animation* m_animation = nullptr;
    Sprite* m_sprite = nullptr;
};

} // namespace

TEST_F(AnimateTest, FramesChangeAtTheirShareOfTheDuration) {
    EXPECT_FLOAT_EQ(m_animation->getDuration(), 0.4f);
    Animate* animate = Animate::create(m_animation);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.4f);
    animate->startWithTarget(m_sprite);
    const struct {
        float dt;
        int frame;
    } steps[] = {{0, 0}, {0.05f, 0}, {0.06f, 1}, {0.15f, 1}, {0.05f, 2}, {0.1f, 2}};
    // The elapsed times add up to 0, 0.05, 0.11, 0.26, 0.31 and 0.41, clear of the changes at 0.1
    // and 0.3, so float rounding cannot decide a result.
    for (const auto& s : steps) {
        animate->step(s.dt);
        EXPECT_EQ(shown(), s.frame) << "at " << animate->getElapsed();
    }
    EXPECT_TRUE(animate->isDone());
}

TEST_F(AnimateTest, ALongStepShowsTheLatestFrameAndLoopsStartOver) {
    m_animation->setLoops(2);
    // The loop count is set before the action is created, and the duration counts both loops: 2 x
    // 0.4 s.
    Animate* animate = Animate::create(m_animation);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.8f);
    animate->startWithTarget(m_sprite);
    // 0.35 s is past both changes, so one step goes straight to frame 2.
    animate->step(0.35f);
    EXPECT_EQ(shown(), 2);
    animate->step(0.1f); // 0.45: second loop, first frame
    EXPECT_EQ(shown(), 0);
    animate->step(0.1f);
    EXPECT_EQ(shown(), 1);
}

TEST_F(AnimateTest, OriginalFrameComesBackWhenAsked) {
    m_animation->setRestoreOriginalFrame(true);
    Animate* animate = Animate::create(m_animation);
    animate->startWithTarget(m_sprite);
    animate->step(0.2f);
    EXPECT_EQ(shown(), 1);
    animate->stop();
    EXPECT_EQ(shown(), -1);
    EXPECT_TRUE(m_sprite->getTextureRect().equals(Rect(1, 1, 1, 1)));
}
