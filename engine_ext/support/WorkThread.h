#pragma once
// A long job run in small numbered steps on the main thread, a few per tick, so that
// loading many items never freezes a frame. No operating-system thread is involved:
// the director's scheduler calls the job every frame. Subclasses fill their items, set
// m_sTotal and override step (calling the base first) and cleanup.
//
// The listener receives, once per working tick, the number of steps complete before the
// tick, -1 once after the last step, and a script listener -2 when the job is stopped.
#include "stage/base/Ref.h"

namespace stage {

using SEL_WorkNotify = void (Ref::*)(int);
#define worknotify_selector(SEL) (static_cast<::stage::SEL_WorkNotify>(&SEL))

class WorkThread : public Ref {
public:
    // Steps stop for the tick once they have taken more than this.
    static constexpr int kStepBudgetMicros = 5000;

    WorkThread() = default;
    ~WorkThread() override;

    // The minimum time between two working ticks.
    bool init(float interval);

    // Sets the total and the position to 0 and ends the started state.
    virtual void cleanup();
    // The base records that step index ran; subclasses then process item index.
    virtual void step(int index);
    // The per-frame tick.
    virtual void schaduler(float dt);
    virtual void targetNotify(int value);
    virtual void scriptNotify(int value);
    virtual void _startWithNotify(void (WorkThread::*notify)(int));
    // Progress goes to target's selector (target retained; null: no notifications).
    virtual void start(Ref* target, SEL_WorkNotify selector);
    // Progress goes to the script function; the job owns the handler.
    virtual void startWithScriptFunc(int handler);
    // Tells a script listener -2 and stops ticking; the job is not cleaned up.
    virtual void stop();

    int getTotal() const { return m_sTotal; }
    int getCurrent() const { return m_nCurrent; }
    bool isStarted() const { return m_started; }
    float getInterval() const { return m_fInterval; }

protected:
    float m_fInterval = 0.05f;
    float m_fElapsed = 0;
    int m_nCurrent = 0;
    int m_sTotal = 0;
    bool m_started = false;
    void (WorkThread::*m_pNotify)(int) = nullptr;
    Ref* m_pTarget = nullptr;
    SEL_WorkNotify m_pSelector = nullptr;
    int m_nScriptHandler = 0;

private:
    void unscheduleTick();
    void releaseScriptHandler();
};

} // namespace stage
