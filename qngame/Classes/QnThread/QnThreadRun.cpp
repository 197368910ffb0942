#include "QnThread/QnThreadRun.h"

#include "QnThread/QnNotifyRun.h"
#include "QnThread/QnThread.h"

namespace QnNsThread {

QnThreadRun::QnThreadRun(IQnThreadInst* inst, lua_State* state, QnThread* owner)
    : m_pInst(inst), m_pState(state), m_pOwner(owner) {
    m_pOwner->holdForWorker();
}

QnThreadRun::~QnThreadRun() {
    m_pOwner->dropForWorker();
}

void QnThreadRun::run() {
    m_pInst->QnThreadRun(this);
}

void QnThreadRun::release() {
    delete this;
}

void QnThreadRun::QnThreadNotify(QnThreadDict* dict) {
    m_pOwner->QnPlatNotifyMain(new QnNotifyRun(dict, m_pState));
}

void QnThreadRun::QnThreadSleep(long long milliseconds) {
    m_pOwner->QnPlatSleep(milliseconds);
}

} // namespace QnNsThread
