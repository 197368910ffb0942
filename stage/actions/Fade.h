#pragma once
// Opacity actions on a node that implements RGBAProtocol (other targets are left alone).
// FadeTo goes from the target's opacity at the start to the given one; FadeIn goes from
// 0 to 255 and FadeOut from 255 to 0 whatever the opacity was.
#include "stage/actions/ActionInterval.h"

#include <cstdint>

namespace stage {

class RGBAProtocol;

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool initWithDuration(float duration, uint8_t opacity);

    void startWithTarget(ActionTarget* target) override;
    void update(float time) override;

protected:
    RGBAProtocol* m_pRGBA = nullptr;
    float m_fromOpacity = 0;
    float m_toOpacity = 0;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    void startWithTarget(ActionTarget* target) override;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    void startWithTarget(ActionTarget* target) override;
};

} // namespace stage
