/*
 * Turns elapsed time into whole frame steps of a retained sequence and hands the result to the
 * target when it is a sprite. Starting shows the sequence as it stands; after that, step advances
 * it and passes it on again only when it reports itself dirty.
 */
#include "swf_support/SWFMovieAction.h"

#include "swf_support/SWFFrameSequence.h"
#include "swf_support/SWFSprite.h"

namespace stage {

SWFMovieAction* SWFMovieAction::create() {
    return createWithFrameSequence(nullptr, 0);
}

SWFMovieAction* SWFMovieAction::createWithFrameSequence(SWFFrameSequence* sequence, int rate) {
    return createAutoreleased<SWFMovieAction>(
        [&](SWFMovieAction* action) { return action->initWithFrameSquence(sequence, rate); });
}

SWFMovieAction::~SWFMovieAction() {
    releaseAndClear(m_pSequence);
}

bool SWFMovieAction::initWithFrameSquence(SWFFrameSequence* sequence, int rate) {
    if (!initWithDuration(1))
        return false;
    setFrameRate(rate);
    setFrameSequence(sequence);
    return true;
}

void SWFMovieAction::setFrameRate(int rate) {
    m_nFrameRate = rate <= 0 ? 1 : rate;
    m_fFrameDuration = 1.0 / m_nFrameRate;
    // Accumulated time and pending frames were measured against the old frame duration, so a new
    // rate starts from zero.
    m_fAccumulated = 0;
    m_nPendingFrames = 0;
}

void SWFMovieAction::setFrameSequence(SWFFrameSequence* sequence) {
    assignRetained(m_pSequence, sequence);
}

void SWFMovieAction::startWithTarget(ActionTarget* target) {
    ActionInterval::startWithTarget(target);
    SWFSprite* sprite = dynamic_cast<SWFSprite*>(target);
    if (sprite && m_pSequence)
        sprite->setDisplayFrame(m_pSequence);
}

void SWFMovieAction::step(float dt) {
    if (m_fFrameDuration == 0)
        return;
    // At 4 frames per second a frame lasts 0.25 s, so 0.6 s gives 2 frames and carries 0.1 s over.
    const double t = m_fAccumulated + dt;
    const int frames = static_cast<int>(t / m_fFrameDuration);
    m_fAccumulated = t - frames * m_fFrameDuration;
    m_nPendingFrames += frames;
    if (!m_pSequence) {
        // Without a sequence the due frames are dropped, so one set later does not race through a
        // backlog.
        m_nPendingFrames = 0;
        return;
    }
    while (m_nPendingFrames >= 1) {
        m_pSequence->updateNextFrame();
        --m_nPendingFrames;
    }
    SWFSprite* sprite = dynamic_cast<SWFSprite*>(getTarget());
    if (sprite && m_pSequence->isDirty())
        sprite->setDisplayFrame(m_pSequence);
}

} // namespace stage
