#pragma once
// The event on a POSIX condition variable.
#include "QnThread/QnSync.h"

#include <pthread.h>

class QnEventPthread : public QnSync::QnIEvent {
public:
    QnEventPthread();

    void release() override;
    // Waits once for a SetEvent; there is no predicate, so callers keep their own state.
    void WaitEvent(QnSync::QnIExec* exec) override;
    void SetEvent(QnSync::QnIExec* exec) override;

private:
    ~QnEventPthread() override;

    pthread_cond_t m_cond;
    pthread_mutex_t m_mutex;
    bool m_waiting = false;
};
