/*
 * Wraps a condition variable and its mutex as an event: WaitEvent sleeps until SetEvent signals,
 * and both run the caller's hook under the mutex.
 */
#include "QnThread/QnEventPthread.h"

QnEventPthread::QnEventPthread() {
    pthread_cond_init(&m_cond, nullptr);
    pthread_mutex_init(&m_mutex, nullptr);
}

QnEventPthread::~QnEventPthread() {
    pthread_cond_destroy(&m_cond);
    pthread_mutex_destroy(&m_mutex);
}

void QnEventPthread::release() {
    delete this;
}

void QnEventPthread::WaitEvent(QnSync::QnIExec* exec) {
    pthread_mutex_lock(&m_mutex);
    m_waiting = true;
    // Gives up the mutex while asleep, which lets SetEvent in.
    pthread_cond_wait(&m_cond, &m_mutex);
    m_waiting = false;
    if (exec)
        exec->exec();
    pthread_mutex_unlock(&m_mutex);
}

void QnEventPthread::SetEvent(QnSync::QnIExec* exec) {
    pthread_mutex_lock(&m_mutex);
    const bool waiting = m_waiting;
    if (waiting)
        pthread_cond_signal(&m_cond);
    // The hook learns whether a waiter was there; without one, no signal was sent.
    if (exec)
        exec->execCond(waiting);
    pthread_mutex_unlock(&m_mutex);
}
