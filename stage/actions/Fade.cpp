#include "stage/actions/Fade.h"

#include "stage/scene/Node.h"
#include "stage/scene/RGBAProtocol.h"

#include <cmath>

namespace stage {
namespace {
template <typename T> T* createFade(float duration, uint8_t opacity) {
    T* action = new T();
    action->initWithDuration(duration, opacity);
    action->autorelease();
    return action;
}
} // namespace

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return createFade<FadeTo>(duration, opacity); }

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
    ActionInterval::initWithDuration(duration);
    m_toOpacity = opacity;
    return true;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_pRGBA = dynamic_cast<RGBAProtocol*>(target);
    if (m_pRGBA) m_fromOpacity = m_pRGBA->getOpacity();
}

void FadeTo::update(float time) {
    if (!m_pRGBA) return;
    float opacity = m_fromOpacity + (m_toOpacity - m_fromOpacity) * time;
    m_pRGBA->setOpacity(static_cast<uint8_t>(std::lround(opacity)));
}

FadeIn* FadeIn::create(float duration) { return createFade<FadeIn>(duration, 255); }

void FadeIn::startWithTarget(Node* target) {
    FadeTo::startWithTarget(target);
    m_fromOpacity = 0;
}

FadeOut* FadeOut::create(float duration) { return createFade<FadeOut>(duration, 0); }

void FadeOut::startWithTarget(Node* target) {
    FadeTo::startWithTarget(target);
    m_fromOpacity = 255;
}

} // namespace stage
