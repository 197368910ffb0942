#pragma once
// The mutex on a POSIX mutex (default kind: not recursive).
#include "QnThread/QnSync.h"

#include <pthread.h>

class QnMutexPthread : public QnSync::QnIMutex {
public:
    QnMutexPthread();

    void release() override;
    void Lock() override;
    void Unlock() override;

private:
    ~QnMutexPthread() override;

    pthread_mutex_t m_mutex;
};
