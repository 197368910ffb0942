#pragma once
// The thread framework's shared object: starts worker threads, runs work on the main
// thread and serves "QnThreadCreate" calls through the command sets registered with it.
// It owns the game-server connection. One platform instance exists (QnThreadPlat),
// created at library load; QnRelease() gives up the framework's hold on it, and it is
// deleted when the last worker that still runs on it has ended.
#include "QnThread/QnNsThread.h"

#include <memory>
#include <vector>

namespace QnNsThread {

class QnConnection;

class QnThread : public IQnThreadCreate, public std::enable_shared_from_this<QnThread> {
public:
    // The one platform instance; null after QnRelease().
    static QnThread* QnSharedThread();

    // Starts inst on a new thread; the thread's run object owns inst.
    void QnThreadCreate(IQnThreadInst* inst) override;
    virtual ~QnThread();
    // Binds the script state and the delivery of records to the scripts, starts the
    // main-thread pump and every command set. Main thread.
    virtual void QnStartAll(void* state, QnDeliverFunc deliver);
    // Stops the connection and gives up the framework's hold; the shared instance is gone.
    virtual void QnRelease();
    // Runs run on the main thread during a later frame.
    virtual void QnThreadNotifyRun(QnIRun* run);
    // Runs run on a new thread.
    virtual void QnThreadQuestRun(QnIRun* run);
    virtual void QnPlatCreateOne(QnIRun* run) = 0;
    virtual void QnPlatNotifyMain(QnIRun* run) = 0;
    virtual void QnPlatSleep(long long milliseconds) = 0;

    // Serves one "QnThreadCreate" call: the registered set that knows its command does.
    // Main thread.
    void QnThreadCommand(IQnScriptGet* get);
    // commands serves "QnThreadCreate" calls from now on; it stays the caller's.
    void QnAddCommands(IQnThreadCommands* commands);

    // Kinds of delivered records, by their "msg" value. A table for the whole process:
    // records queued before the framework ended still reach the scripts after it.
    static void QnAddRecordKind(int msg, QnRecordArgsFunc pushArgs);
    // Pushes a delivered record's arguments: those of its kind, then "msg".
    static void QnPushRecordArgs(IQnScriptPut* put, QnThreadDict* dict);

    // run->run() then run->release(): QnReply on worker threads, QnRespond on the main
    // thread. Static so that a worker never needs the shared instance, which may be gone.
    static void QnReply(QnIRun* run);
    static void QnRespond(QnIRun* run);

    QnConnection& connection() { return *m_pConnection; }

protected:
    QnThread();
    // Makes instance the shared one, held by the framework until QnRelease().
    static void QnSetShared(std::shared_ptr<QnThread> instance);

private:
    static QnThread* sThread;

    void* m_pState = nullptr;
    QnDeliverFunc m_deliver = nullptr;
    std::vector<IQnThreadCommands*> m_commands;
    std::unique_ptr<QnConnection> m_pConnection;
};

} // namespace QnNsThread
