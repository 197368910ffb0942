/*
 * Runs a worker body and serves its calls: a record goes through the deliver function together
 * with the state pointer, and the owner passes the result to the main thread.
 */
#include "QnThread/QnThreadRun.h"

#include "QnThread/QnThread.h"
#include "QnThread/QnThreadDict.h"
#include "stage/platform/Log.h"

namespace QnNsThread {

QnThreadRun::QnThreadRun(IQnThreadInst* inst, void* state, QnDeliverFunc deliver,
                         std::shared_ptr<QnThread> owner)
    : m_pInst(inst), m_pState(state), m_deliver(deliver), m_pOwner(std::move(owner)) {}

QnThreadRun::~QnThreadRun() = default;

void QnThreadRun::run() {
    m_pInst->QnThreadRun(this);
}

void QnThreadRun::release() {
    // Frees the body too and lets go of the owner, so nothing may touch this object afterwards.
    delete this;
}

void QnThreadRun::QnThreadNotify(QnThreadDict* dict) {
    if (!m_deliver) {
        stage::logPrint(stage::LOG_ERROR, "TAG",
                        "QnThreadNotify: the framework was not started, record dropped");
        // Without a deliver function nobody takes the record over, so it is released here.
        dict->release();
        return;
    }
    m_pOwner->QnPlatNotifyMain(m_deliver(dict, m_pState));
}

void QnThreadRun::QnThreadSleep(long long milliseconds) {
    m_pOwner->QnPlatSleep(milliseconds);
}

} // namespace QnNsThread
