#pragma once
// Runs per-frame update targets (ordered by priority), interval selectors with repeat
// and delay, and script-function schedules. Targets can be paused and resumed.
#include "stage/base/FrameScheduler.h"
#include "stage/base/Ref.h"

#include <memory>
#include <vector>

namespace stage {

constexpr unsigned int kRepeatForever = 0xfffffffe;
// Priority of system updates that run before every other update target.
constexpr int kPrioritySystem = -2147483647 - 1;

class Scheduler : public Ref, public FrameScheduler {
public:
    Scheduler();
    ~Scheduler() override;

    float getTimeScale() const { return m_fTimeScale; }
    void setTimeScale(float scale) { m_fTimeScale = scale; }
    // A diagnostic setting the test console changes, kept for the scheduler's diagnostic
    // output (0 = off).
    void setPrintLimit(int limit) { m_nPrintLimit = limit; }
    int getPrintLimit() const { return m_nPrintLimit; }

    // Advances every schedule by dt (times the time scale).
    void update(float dt) override;

    // A selector on target every interval seconds (0 = every frame), repeated repeat+1
    // times (kRepeatForever for ever) after delay.
    void scheduleSelector(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat,
                          float delay, bool paused);
    void scheduleSelector(SEL_SCHEDULE selector, Ref* target, float interval, bool paused) override;
    // target->update(dt) every frame; lower priority values run first.
    void scheduleUpdateForTarget(Ref* target, int priority, bool paused);
    void unscheduleSelector(SEL_SCHEDULE selector, Ref* target) override;
    void unscheduleUpdateForTarget(const Ref* target);
    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();

    // A script function (handler) every interval seconds; returns the entry id.
    unsigned int scheduleScriptFunc(int handler, float interval, bool paused);
    void unscheduleScriptEntry(unsigned int entryID);

    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(Ref* target);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    float m_fTimeScale = 1.0f;
    int m_nPrintLimit = 0;
};

} // namespace stage
