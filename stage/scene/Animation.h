#pragma once
// Frames shown one after another: each frame lasts its delay units times the delay per
// unit. Played on a sprite by the Animate action.
#include "stage/base/Array.h"
#include "stage/base/Ref.h"

#include <string>

namespace stage {

class SpriteFrame;

class AnimationFrame : public Ref {
public:
    static AnimationFrame* create(SpriteFrame* frame, float delayUnits);
    ~AnimationFrame() override;
    SpriteFrame* getSpriteFrame() const { return m_pSpriteFrame; }
    float getDelayUnits() const { return m_fDelayUnits; }
    void setDelayUnits(float units) { m_fDelayUnits = units; }

private:
    SpriteFrame* m_pSpriteFrame = nullptr;
    float m_fDelayUnits = 1;
};

class Animation : public Ref {
public:
    static Animation* create();
    // Every frame one unit long.
    static Animation* createWithSpriteFrames(Array* spriteFrames, float delayPerUnit = 0);
    // An array of AnimationFrame.
    static Animation* create(Array* animationFrames, float delayPerUnit, unsigned int loops = 1);
    ~Animation() override;

    void addSpriteFrame(SpriteFrame* frame);
    // Null frame file: logged and skipped.
    void addSpriteFrameWithFileName(const std::string& file);

    Array* getFrames() const { return m_pFrames; }
    float getDelayPerUnit() const { return m_fDelayPerUnit; }
    void setDelayPerUnit(float delay) { m_fDelayPerUnit = delay; }
    float getTotalDelayUnits() const { return m_fTotalDelayUnits; }
    // Total delay units times the delay per unit.
    float getDuration() const { return m_fTotalDelayUnits * m_fDelayPerUnit; }
    unsigned int getLoops() const { return m_uLoops; }
    void setLoops(unsigned int loops) { m_uLoops = loops; }
    bool getRestoreOriginalFrame() const { return m_bRestoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { m_bRestoreOriginalFrame = restore; }

private:
    Animation();
    void addFrame(SpriteFrame* frame, float delayUnits);

    Array* m_pFrames = nullptr;
    float m_fDelayPerUnit = 0;
    float m_fTotalDelayUnits = 0;
    unsigned int m_uLoops = 1;
    bool m_bRestoreOriginalFrame = false;
};

} // namespace stage
