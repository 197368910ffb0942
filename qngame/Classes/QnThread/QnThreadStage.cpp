/*
 * Passes the run object to QnThread::QnReply on the new thread, then raises the finished flag.
 */
#include "QnThread/QnThreadStage.h"

#include "QnThread/QnThread.h"

namespace QnNsThread {

QnThreadStage* QnThreadStage::createWithArg(QnIRun* run) {
    auto* thread = new QnThreadStage(run);
    thread->init();
    return thread;
}

void QnThreadStage::execute() {
    QnThread::QnReply(m_pArg);
    // Comes last, and with release order, so a thread that reads true also sees what the body
    // wrote.
    m_bFinished.store(true, std::memory_order_release);
}

} // namespace QnNsThread
