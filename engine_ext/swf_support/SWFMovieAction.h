#pragma once
// Plays a frame sequence at a frame rate: whole frame durations of the accumulated time
// advance the sequence, the rest carries over. It never ends by itself.
#include "stage/actions/ActionInterval.h"

namespace stage {

class SWFFrameSequence;

class SWFMovieAction : public ActionInterval {
public:
    static SWFMovieAction* create();
    static SWFMovieAction* createWithFrameSequence(SWFFrameSequence* sequence, int rate);
    ~SWFMovieAction() override;
    bool initWithFrameSquence(SWFFrameSequence* sequence, int rate);

    virtual int getFrameRate() { return m_nFrameRate; }
    // A rate of 0 or less plays at 1 frame per second.
    virtual void setFrameRate(int rate);
    virtual SWFFrameSequence* getFrameSequence() { return m_pSequence; }
    virtual void setFrameSequence(SWFFrameSequence* sequence);

    void startWithTarget(ActionTarget* target) override;
    void step(float dt) override;
    bool isDone() override { return false; }

private:
    int m_nPendingFrames = 0;
    double m_fAccumulated = 0;
    double m_fFrameDuration = 0;
    int m_nFrameRate = 0;
    SWFFrameSequence* m_pSequence = nullptr;
};

} // namespace stage
