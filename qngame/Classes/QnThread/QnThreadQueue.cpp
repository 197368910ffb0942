/*
 * One mutex, taken through a scoped lock in each operation, guards the records, the break flag and
 * the wait flag, so they change together. A consumer sleeps in waitMessage on the condition
 * variable; postMessageAndBreak and breakSingle signal it only while the wait flag is set. A
 * record taken by getMessage or waitMessage becomes the caller's to release, while cleanMessage
 * and the destructor release what is still queued.
 */
#include "QnThread/QnThreadQueue.h"

#include "QnThread/QnThreadDict.h"
#include "stage/base/Assert.h"

#include <deque>
#include <pthread.h>

namespace QnNsThread {

struct _qnThreadQueueData {
    std::deque<QnThreadDict*> queue;
    pthread_mutex_t mutex;
    pthread_cond_t condition;
    // Stays set until a waitMessage uses it up or cleanMessage drops it, so a break sent before
    // the wait is not lost. Two breaks before one wait count as one.
    bool breakFlag = false;
    bool m_waitFlag = false;
};

namespace {
class QueueLock {
public:
    explicit QueueLock(pthread_mutex_t& mutex) : m_mutex(mutex) { pthread_mutex_lock(&m_mutex); }
    ~QueueLock() { pthread_mutex_unlock(&m_mutex); }
    QueueLock(const QueueLock&) = delete;
    QueueLock& operator=(const QueueLock&) = delete;

private:
    pthread_mutex_t& m_mutex;
};
} // namespace

QnThreadQueue::QnThreadQueue() : m_pData(new _qnThreadQueueData) {
    pthread_mutex_init(&m_pData->mutex, nullptr);
    pthread_cond_init(&m_pData->condition, nullptr);
}

QnThreadQueue::~QnThreadQueue() {
    // No lock is taken here: no other thread may still use or wait on the queue.
    for (QnThreadDict* dict : m_pData->queue)
        dict->release();
    pthread_mutex_destroy(&m_pData->mutex);
    pthread_cond_destroy(&m_pData->condition);
    delete m_pData;
}

bool QnThreadQueue::postMessage(QnThreadDict* dict) {
    QueueLock lock(m_pData->mutex);
    // A consumer already asleep does not see this record until something else signals it.
    m_pData->queue.push_back(dict);
    return true;
}

bool QnThreadQueue::postMessageAndBreak(QnThreadDict* dict) {
    QueueLock lock(m_pData->mutex);
    m_pData->queue.push_back(dict);
    if (m_pData->m_waitFlag)
        pthread_cond_signal(&m_pData->condition);
    return true;
}

bool QnThreadQueue::peekMessage(QnThreadDict*& out) {
    QueueLock lock(m_pData->mutex);
    out = m_pData->queue.empty() ? nullptr : m_pData->queue.front();
    return out != nullptr;
}

bool QnThreadQueue::getMessage(QnThreadDict*& out) {
    QueueLock lock(m_pData->mutex);
    out = nullptr;
    if (m_pData->queue.empty())
        return false;
    out = m_pData->queue.front();
    m_pData->queue.pop_front();
    return true;
}

bool QnThreadQueue::waitMessage(QnThreadDict*& out) {
    out = nullptr;
    QueueLock lock(m_pData->mutex);
    if (m_pData->m_waitFlag)
        stage::assertFailed(__FILE__, __PRETTY_FUNCTION__, __LINE__, "!m_pData->m_waitFlag");
    // The condition is tested again after each wake, because pthread_cond_wait may return without
    // a signal. The wait gives up the mutex while asleep, which lets the other threads post.
    while (m_pData->queue.empty() && !m_pData->breakFlag) {
        m_pData->m_waitFlag = true;
        pthread_cond_wait(&m_pData->condition, &m_pData->mutex);
        m_pData->m_waitFlag = false;
    }
    // A break wins over queued records: with two records and a break pending, this call returns
    // false and the next one takes the first record.
    if (m_pData->breakFlag) {
        m_pData->breakFlag = false;
        return false;
    }
    out = m_pData->queue.front();
    m_pData->queue.pop_front();
    return true;
}

bool QnThreadQueue::breakSingle() {
    QueueLock lock(m_pData->mutex);
    m_pData->breakFlag = true;
    if (m_pData->m_waitFlag)
        pthread_cond_signal(&m_pData->condition);
    return true;
}

bool QnThreadQueue::cleanMessage() {
    QueueLock lock(m_pData->mutex);
    for (QnThreadDict* dict : m_pData->queue)
        dict->release();
    m_pData->queue.clear();
    m_pData->breakFlag = false;
    return true;
}

bool QnThreadQueue::hasWaiter() const {
    QueueLock lock(m_pData->mutex);
    return m_pData->m_waitFlag;
}

} // namespace QnNsThread
