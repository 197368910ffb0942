#pragma once
// The platform instance of the thread framework: worker threads on the engine's thread
// object, main-thread runs through the main-thread run queue, blocking sleeps.
#include "QnThread/QnThread.h"

namespace QnNsThread {

class QnThreadPlat : public QnThread {
public:
    // Creates the shared instance (library load).
    static void QnCreateShared();

    QnThreadPlat();
    ~QnThreadPlat() override;

    void QnPlatCreateOne(QnIRun* run) override;
    void QnPlatNotifyMain(QnIRun* run) override;
    void QnPlatSleep(long long milliseconds) override;

    // Joins and frees the started threads whose bodies have returned; with waitAll, waits
    // for every started thread first. Returns how many are still running. Main thread.
    static int QnReapThreads(bool waitAll);
};

} // namespace QnNsThread
