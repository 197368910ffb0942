/*
 * Turns an action's progress from 0 to 1 into frame changes on a sprite. initWithAnimation works
 * out where the frames begin within a loop, startWithTarget rewinds and may remember the sprite's
 * own frame, update moves through the frames, and stop can put the remembered frame back. The
 * next-frame index and the loop count carry over from one update to the next, so a run has to
 * begin with startWithTarget.
 */
#include "stage/scene/Animate.h"

#include "stage/base/Assert.h"
#include "stage/platform/Log.h"
#include "stage/scene/Animation.h"
#include "stage/scene/Sprite.h"
#include "stage/scene/SpriteFrame.h"

#include <cmath>

namespace stage {

Animate* Animate::create(Animation* animation) {
    return createAutoreleased<Animate>([&](Animate* a) { return a->initWithAnimation(animation); });
}

Animate::~Animate() {
    releaseAndClear(m_pAnimation);
    releaseAndClear(m_pOrigFrame);
}

bool Animate::initWithAnimation(Animation* animation) {
    STAGE_ASSERT(animation, "Animate: argument Animation must be non-NULL");
    const float single = animation->getDuration();
    if (!initWithDuration(single * static_cast<float>(animation->getLoops())))
        return false;
    assignRetained(m_pAnimation, animation);
    m_nNextFrame = 0;
    m_splitTimes.clear();
    // Delays of 1, 2 and 1 units give start times 0, 0.25 and 0.75. With a total of 0 they are all
    // 0, so the first update goes straight to the last frame.
    const float total = animation->getTotalDelayUnits();
    float units = 0;
    for (Ref* object : *animation->getFrames()) {
        m_splitTimes.push_back(total > 0 ? units / total : 0);
        units += static_cast<AnimationFrame*>(object)->getDelayUnits();
    }
    return true;
}

void Animate::startWithTarget(ActionTarget* target) {
    ActionInterval::startWithTarget(target);
    // Only a sprite shows frames: on any other node the animation runs its time and
    // shows nothing.
    Sprite* sprite = dynamic_cast<Sprite*>(target);
    if (!sprite)
        logPrint(LOG_ERROR, "Animate", "the target is not a sprite: no frames are shown");
    releaseAndClear(m_pOrigFrame);
    if (sprite && m_pAnimation->getRestoreOriginalFrame())
        m_pOrigFrame = retained(sprite->displayFrame());
    m_nNextFrame = 0;
    m_uExecutedLoops = 0;
}

void Animate::stop() {
    // The cast holds because startWithTarget keeps a frame only when the target is a sprite.
    if (m_pAnimation->getRestoreOriginalFrame() && m_pTarget && m_pOrigFrame)
        static_cast<Sprite*>(m_pTarget)->setDisplayFrame(m_pOrigFrame);
    ActionInterval::stop();
}

void Animate::update(float t) {
    // Over 2 loops t = 0.75 becomes 1.5: loop 1, at 0.5 of it. The end, t = 1, is not wrapped,
    // since that would land on 0 and miss the last frames.
    if (t < 1.0f) {
        t *= static_cast<float>(m_pAnimation->getLoops());
        const unsigned int loop = static_cast<unsigned int>(t);
        if (loop > m_uExecutedLoops) {
            m_nNextFrame = 0;
            m_uExecutedLoops = loop;
        }
        t = std::fmod(t, 1.0f);
    }
    // The latest frame that has begun by t, even when one step passes several.
    Array* frames = m_pAnimation->getFrames();
    SpriteFrame* show = nullptr;
    const int count = static_cast<int>(frames->count());
    for (int i = m_nNextFrame; i < count && m_splitTimes[static_cast<size_t>(i)] <= t; ++i) {
        show = static_cast<AnimationFrame*>(frames->objectAtIndex(static_cast<unsigned int>(i)))
                   ->getSpriteFrame();
        m_nNextFrame = i + 1;
    }
    if (show)
        if (Sprite* sprite = dynamic_cast<Sprite*>(m_pTarget))
            sprite->setDisplayFrame(show);
}

} // namespace stage
