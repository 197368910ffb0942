/*
 * Blends opacity linearly between a start value, fixed when the action starts, and an end value
 * given at creation. FadeIn and FadeOut reuse FadeTo and replace only the start value.
 */
#include "stage/actions/Fade.h"

#include "stage/actions/ActionTarget.h"
#include "stage/base/RGBAProtocol.h"

#include <cmath>

namespace stage {
FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createIntervalAction<FadeTo>(duration, opacity);
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
    ActionInterval::initWithDuration(duration);
    m_toOpacity = opacity;
    return true;
}

void FadeTo::startWithTarget(ActionTarget* target) {
    ActionInterval::startWithTarget(target);
    // Gives null for a target without the interface; update() then does nothing, though the action
    // still runs its full duration.
    m_pRGBA = dynamic_cast<RGBAProtocol*>(target);
    if (m_pRGBA)
        m_fromOpacity = m_pRGBA->getOpacity();
}

void FadeTo::update(float time) {
    if (!m_pRGBA)
        return;
    float opacity = m_fromOpacity + (m_toOpacity - m_fromOpacity) * time;
    // Rounds to nearest: from 255 to 0 at time 0.5 the value is 127.5, which is set as 128.
    m_pRGBA->setOpacity(static_cast<uint8_t>(std::lround(opacity)));
}

FadeIn* FadeIn::create(float duration) {
    return createIntervalAction<FadeIn>(duration, uint8_t(255));
}

void FadeIn::startWithTarget(ActionTarget* target) {
    FadeTo::startWithTarget(target);
    // Has to follow the base call, which stores the target's current opacity here.
    m_fromOpacity = 0;
}

FadeOut* FadeOut::create(float duration) {
    return createIntervalAction<FadeOut>(duration, uint8_t(0));
}

void FadeOut::startWithTarget(ActionTarget* target) {
    FadeTo::startWithTarget(target);
    m_fromOpacity = 255;
}

} // namespace stage
