#pragma once
// The main loop's per-frame selector calls as the layers below the scheduler reach them:
// the scheduler implements this, and the director registers the one it runs.
#include "stage/base/Selector.h"

namespace stage {

class FrameScheduler {
public:
    // selector on target every interval seconds (0 = every frame).
    virtual void scheduleSelector(SEL_SCHEDULE selector, Ref* target, float interval,
                                  bool paused) = 0;
    virtual void unscheduleSelector(SEL_SCHEDULE selector, Ref* target) = 0;

    // The scheduler of the running director; null while there is none.
    static FrameScheduler* main();
    static void setMain(FrameScheduler* scheduler);

protected:
    ~FrameScheduler() = default;
};

} // namespace stage
