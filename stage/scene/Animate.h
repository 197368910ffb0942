#pragma once
// Plays an animation on a sprite: the frame shown at each moment is the one whose
// share of the total delay contains it, loops times over the duration.
#include "stage/actions/ActionInterval.h"

#include <vector>

namespace stage {

class Animation;
class SpriteFrame;

class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    ~Animate() override;
    bool initWithAnimation(Animation* animation);

    Animation* getAnimation() const { return m_pAnimation; }

    void startWithTarget(ActionTarget* target) override;
    void stop() override;
    void update(float t) override;

private:
    Animation* m_pAnimation = nullptr;
    // Where each frame starts, as a fraction of one loop.
    std::vector<float> m_splitTimes;
    int m_nNextFrame = 0;
    unsigned int m_uExecutedLoops = 0;
    SpriteFrame* m_pOrigFrame = nullptr;
};

} // namespace stage
