#pragma once
// The main-thread run queue: run objects posted by any thread, run in posting order by
// the per-frame pump on the main thread. Process-wide; exists from library load.
#include <vector>

namespace QnNsThread {

class QnIRun;

class QnMainRunQueue {
public:
    // Any thread: queues run; it runs on the main thread during a later frame.
    static void post(QnIRun* run);
    // Main thread: moves every queued run into runs (cleared first), in queue order.
    static void takeAll(std::vector<QnIRun*>& runs);
};

} // namespace QnNsThread
