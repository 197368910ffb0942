#include "QnThread/QnThreadPlat.h"

#include "QnThread/QnMainRunQueue.h"
#include "QnThread/QnThreadStage.h"
#include "stage/base/Thread.h"
#include "stage/platform/Log.h"

#include <set>

namespace QnNsThread {
namespace {
// Every started thread until it is reaped. Touched on the main thread only.
std::set<QnThreadStage*>& startedThreads() {
    static std::set<QnThreadStage*> threads;
    return threads;
}
} // namespace

void QnThreadPlat::QnCreateShared() {
    QnSetShared(std::make_shared<QnThreadPlat>());
}

QnThreadPlat::QnThreadPlat() = default;

QnThreadPlat::~QnThreadPlat() = default;

void QnThreadPlat::QnPlatCreateOne(QnIRun* run) {
    // Finished threads are joined here so that their resources do not pile up.
    QnReapThreads(false);
    QnThreadStage* thread = QnThreadStage::createWithArg(run);
    if (!thread->start()) {
        stage::logPrint(stage::LOG_ERROR, "TAG", "QnPlatCreateOne: the thread did not start");
        delete thread;
        // The run owns its worker body, which goes with it.
        run->release();
        return;
    }
    startedThreads().insert(thread);
}

void QnThreadPlat::QnPlatNotifyMain(QnIRun* run) {
    QnMainRunQueue::post(run);
}

void QnThreadPlat::QnPlatSleep(long long milliseconds) {
    stage::Thread::sleep(static_cast<unsigned int>(milliseconds < 0 ? 0 : milliseconds));
}

int QnThreadPlat::QnReapThreads(bool waitAll) {
    std::set<QnThreadStage*>& threads = startedThreads();
    int running = 0;
    for (auto it = threads.begin(); it != threads.end();) {
        QnThreadStage* thread = *it;
        if (!waitAll && !thread->isFinished()) {
            ++running;
            ++it;
            continue;
        }
        thread->join();
        delete thread;
        it = threads.erase(it);
    }
    return running;
}

} // namespace QnNsThread
