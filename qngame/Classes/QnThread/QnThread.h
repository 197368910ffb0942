#pragma once
// The thread framework's shared object: starts worker threads, runs work on the main
// thread and publishes the script function "QnThreadCreate". One platform instance
// exists (QnThreadPlat); it is created at library load and deleted by QnRelease().
#include "QnThread/QnNsThread.h"

#include <atomic>

struct lua_State;

namespace QnNsThread {

class QnThread : public IQnThreadCreate, public IQnScriptGet {
public:
    // The one platform instance; null after QnRelease().
    static QnThread* QnSharedThread() { return sThread; }

    // Starts inst on a new thread.
    void QnThreadCreate(IQnThreadInst* inst) override;
    virtual ~QnThread();
    // Binds the script state (a lua_State*), starts the main-thread pump and publishes
    // "QnThreadCreate". Main thread.
    virtual void QnStartAll(void* state);
    // Stops the connection and deletes this object.
    virtual void QnRelease();
    // Runs run on the main thread during a later frame.
    virtual void QnThreadNotifyRun(QnIRun* run);
    // Runs run on a new thread.
    virtual void QnThreadQuestRun(QnIRun* run);
    int QnScriptGetInt(int index) override;
    const char* QnScriptGetStr(int index) override;
    virtual void QnPlatCreateOne(QnIRun* run) = 0;
    virtual void QnPlatNotifyMain(QnIRun* run) = 0;
    virtual void QnPlatSleep(long long milliseconds) = 0;

    // run->run() then run->release(): QnReply on worker threads, QnRespond on the main
    // thread. Static so that a worker never needs the shared instance, which may be gone.
    static void QnReply(QnIRun* run);
    static void QnRespond(QnIRun* run);

    // Each running worker holds its owner, so that a worker still finishing after
    // QnRelease() never calls into a deleted object. QnRelease() drops the framework's own
    // hold; the last drop deletes the object.
    void holdForWorker() { m_nHolds.fetch_add(1, std::memory_order_relaxed); }
    void dropForWorker();

protected:
    QnThread();

    static QnThread* sThread;

private:
    static int luaThreadCreate(lua_State* L, void* self);

    lua_State* m_pState = nullptr;
    // The state whose stack holds the arguments of the script call being served: a
    // coroutine calling "QnThreadCreate" has its own stack.
    lua_State* m_pCallState = nullptr;
    std::atomic<int> m_nHolds{1};
};

} // namespace QnNsThread
