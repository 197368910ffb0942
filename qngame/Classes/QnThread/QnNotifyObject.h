#pragma once
// The per-frame pump of the main-thread run queue. One instance per process, created on
// the main thread when the framework starts and scheduled every frame; it is never
// unscheduled, so runs queued after the framework was released still run.
#include "stage/base/Ref.h"

#include <vector>

namespace QnNsThread {

class QnIRun;

class QnNotifyObject : public stage::Ref {
public:
    // Creates the pump and schedules it on the director's scheduler, once.
    static void startPump();

    // Runs the runs queued before this call, in queue order; runs they post wait for the
    // next frame.
    virtual void updateNotify(float dt);

private:
    QnNotifyObject() = default;

    std::vector<QnIRun*> m_spare;
};

} // namespace QnNsThread
