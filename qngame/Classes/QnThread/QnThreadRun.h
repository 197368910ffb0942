#pragma once
// The run object that carries one worker body (an IQnThreadInst) onto its new thread and
// serves as that body's notify interface. It owns the body, and holds the framework that
// started it until it is released.
#include "QnThread/QnNsThread.h"

#include <memory>

namespace QnNsThread {

class QnThread;

class QnThreadRun : public QnIRun, public IQnThreadNotify {
public:
    // state and deliver: how the body's records reach the scripts.
    QnThreadRun(IQnThreadInst* inst, void* state, QnDeliverFunc deliver,
                std::shared_ptr<QnThread> owner);

    void run() override;
    void release() override;
    void QnThreadNotify(QnThreadDict* dict) override;
    void QnThreadSleep(long long milliseconds) override;

private:
    ~QnThreadRun() override;

    std::unique_ptr<IQnThreadInst> m_pInst;
    void* m_pState;
    QnDeliverFunc m_deliver;
    std::shared_ptr<QnThread> m_pOwner;
};

} // namespace QnNsThread
