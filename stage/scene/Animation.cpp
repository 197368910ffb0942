/*
 * Holds a list of frames with their delays and adds up the delay units as frames come in, so that
 * the duration needs no walk over the list. The factories return autoreleased objects; an
 * animation keeps its frames through a retained array, and a frame retains its picture. Null
 * frames and entries of the wrong type are left out without failing the whole animation.
 */
#include "stage/scene/Animation.h"

#include "stage/gl/Texture2D.h"
#include "stage/gl/TextureCache.h"
#include "stage/platform/Log.h"
#include "stage/scene/SpriteFrame.h"

namespace stage {

AnimationFrame* AnimationFrame::create(SpriteFrame* frame, float delayUnits) {
    AnimationFrame* animationFrame = new AnimationFrame();
    animationFrame->m_pSpriteFrame = retained(frame);
    animationFrame->m_fDelayUnits = delayUnits;
    animationFrame->autorelease();
    return animationFrame;
}

AnimationFrame::~AnimationFrame() {
    releaseAndClear(m_pSpriteFrame);
}

Animation::Animation() : m_pFrames(Array::create()) {
    m_pFrames->retain();
}

Animation::~Animation() {
    releaseAndClear(m_pFrames);
}

Animation* Animation::create() {
    Animation* animation = new Animation();
    animation->autorelease();
    return animation;
}

// With one unit per frame the total equals the number of frames: 5 frames at 0.1 last 0.5. An
// entry that is not a SpriteFrame turns into null in the cast, and addFrame drops it.
Animation* Animation::createWithSpriteFrames(Array* spriteFrames, float delayPerUnit) {
    Animation* animation = create();
    animation->m_fDelayPerUnit = delayPerUnit;
    if (spriteFrames)
        for (Ref* frame : *spriteFrames)
            animation->addFrame(dynamic_cast<SpriteFrame*>(frame), 1);
    return animation;
}

Animation* Animation::create(Array* animationFrames, float delayPerUnit, unsigned int loops) {
    Animation* animation = create();
    animation->m_fDelayPerUnit = delayPerUnit;
    animation->m_uLoops = loops;
    if (animationFrames) {
        for (Ref* object : *animationFrames) {
            auto* frame = dynamic_cast<AnimationFrame*>(object);
            if (!frame)
                continue;
            // The frame object is shared with the caller's array, not copied, and its units are
            // counted as they are now.
            animation->m_pFrames->addObject(frame);
            animation->m_fTotalDelayUnits += frame->getDelayUnits();
        }
    }
    return animation;
}

void Animation::addFrame(SpriteFrame* frame, float delayUnits) {
    if (!frame)
        return;
    m_pFrames->addObject(AnimationFrame::create(frame, delayUnits));
    m_fTotalDelayUnits += delayUnits;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    addFrame(frame, 1);
}

void Animation::addSpriteFrameWithFileName(const std::string& file) {
    Texture2D* texture = TextureCache::sharedTextureCache()->addImage(file);
    if (!texture) {
        logPrint(LOG_ERROR, "Animation", "frame \"%s\" skipped: no texture", file.c_str());
        return;
    }
    const Size& size = texture->getContentSize();
    addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, size.width, size.height)));
}

} // namespace stage
