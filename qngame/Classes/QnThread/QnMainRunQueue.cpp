#include "QnThread/QnMainRunQueue.h"

#include <pthread.h>

namespace QnNsThread {
namespace {
// Constant-initialised, so that both exist before any static constructor runs.
pthread_mutex_t s_mutex = PTHREAD_MUTEX_INITIALIZER;

std::vector<QnIRun*>& queued() {
    static std::vector<QnIRun*> runs;
    return runs;
}
} // namespace

void QnMainRunQueue::post(QnIRun* run) {
    pthread_mutex_lock(&s_mutex);
    queued().push_back(run);
    pthread_mutex_unlock(&s_mutex);
}

void QnMainRunQueue::takeAll(std::vector<QnIRun*>& runs) {
    runs.clear();
    pthread_mutex_lock(&s_mutex);
    // A swap moves the whole queue in one step, so producers wait only that long; the
    // caller's emptied array becomes the queue's storage for the next frame.
    queued().swap(runs);
    pthread_mutex_unlock(&s_mutex);
}

} // namespace QnNsThread
