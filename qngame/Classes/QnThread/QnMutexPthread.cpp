/*
 * Wraps a default-kind POSIX mutex that is initialised with the object and destroyed when
 * release() deletes it.
 */
#include "QnThread/QnMutexPthread.h"

QnMutexPthread::QnMutexPthread() {
    pthread_mutex_init(&m_mutex, nullptr);
}

QnMutexPthread::~QnMutexPthread() {
    pthread_mutex_destroy(&m_mutex);
}

void QnMutexPthread::release() {
    delete this;
}

void QnMutexPthread::Lock() {
    pthread_mutex_lock(&m_mutex);
}

void QnMutexPthread::Unlock() {
    pthread_mutex_unlock(&m_mutex);
}
