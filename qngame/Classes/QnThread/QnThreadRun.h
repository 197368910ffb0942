#pragma once
// The run object that carries one worker body (an IQnThreadInst) onto its new thread and
// serves as that body's notify interface.
#include "QnThread/QnNsThread.h"

struct lua_State;

namespace QnNsThread {

class QnThread;

class QnThreadRun : public QnIRun, public IQnThreadNotify {
public:
    // inst is not owned: it deletes itself at the end of its body.
    QnThreadRun(IQnThreadInst* inst, lua_State* state, QnThread* owner);

    void run() override;
    void release() override;
    void QnThreadNotify(QnThreadDict* dict) override;
    void QnThreadSleep(long long milliseconds) override;

private:
    ~QnThreadRun() override;

    IQnThreadInst* m_pInst;
    lua_State* m_pState;
    QnThread* m_pOwner;
};

} // namespace QnNsThread
