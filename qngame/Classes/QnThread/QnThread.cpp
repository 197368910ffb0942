/*
 * Routes script commands to the registered command sets and carries work between threads.
 * QnStartAll stores the script state and delivery function, which QnThreadCreate then hands to
 * each worker's run object along with a shared reference to this object. Platform hooks do the
 * actual starting and posting, and QnRelease cancels the sets before dropping the framework's
 * hold.
 */
#include "QnThread/QnThread.h"

#include "QnThread/QnConnection.h"
#include "QnThread/QnNotifyObject.h"
#include "QnThread/QnThreadDict.h"
#include "QnThread/QnThreadRun.h"

#include <map>

namespace QnNsThread {
namespace {
// The framework's own hold on the shared instance.
std::shared_ptr<QnThread>& sharedHold() {
    // Built on first use, so QnSetShared works during the static construction of another source
    // file.
    static std::shared_ptr<QnThread> hold;
    return hold;
}

// Touched on the main thread only.
std::map<int, QnRecordArgsFunc>& recordKinds() {
    static std::map<int, QnRecordArgsFunc> kinds;
    return kinds;
}
} // namespace

QnThread* QnThread::sThread = nullptr;

QnThread::QnThread() : m_pConnection(std::make_unique<QnConnection>(*this)) {}

QnThread::~QnThread() = default;

void QnThread::QnSetShared(std::shared_ptr<QnThread> instance) {
    // The pointer is read first because the move below leaves instance empty.
    sThread = instance.get();
    sharedHold() = std::move(instance);
}

void QnThread::QnStartAll(void* state, QnDeliverFunc deliver) {
    // Set before the command sets start, since a worker they create takes both values.
    m_pState = state;
    m_deliver = deliver;
    QnNotifyObject::startPump();
    for (IQnThreadCommands* commands : m_commands)
        commands->QnThreadInitAll();
}

void QnThread::QnAddCommands(IQnThreadCommands* commands) {
    m_commands.push_back(commands);
}

void QnThread::QnThreadCommand(IQnScriptGet* get) {
    const int command = get->QnScriptGetInt(1);
    for (IQnThreadCommands* commands : m_commands) {
        if (commands->QnThreadLuaRequest(command, get, this))
            return;
    }
}

void QnThread::QnAddRecordKind(int msg, QnRecordArgsFunc pushArgs) {
    recordKinds()[msg] = pushArgs;
}

void QnThread::QnPushRecordArgs(IQnScriptPut* put, QnThreadDict* dict) {
    int msg = 0;
    dict->visit("msg", msg);
    // A record of an unregistered kind pushes msg alone; a missing msg reads as 0.
    const auto kind = recordKinds().find(msg);
    if (kind != recordKinds().end())
        kind->second(put, dict);
    put->QnScriptPutInt(msg);
}

void QnThread::QnThreadCreate(IQnThreadInst* inst) {
    QnPlatCreateOne(new QnThreadRun(inst, m_pState, m_deliver, shared_from_this()));
}

void QnThread::QnThreadQuestRun(QnIRun* run) {
    QnPlatCreateOne(run);
}

void QnThread::QnThreadNotifyRun(QnIRun* run) {
    QnPlatNotifyMain(run);
}

void QnThread::QnReply(QnIRun* run) {
    run->run();
    run->release();
}

void QnThread::QnRespond(QnIRun* run) {
    QnReply(run);
}

void QnThread::QnRelease() {
    for (IQnThreadCommands* commands : m_commands)
        commands->QnThreadCancelAll();
    if (sThread != this)
        return;
    // Cleared before the reset, so that QnSharedThread() cannot return an object being deleted.
    sThread = nullptr;
    // May delete this object: nothing after it.
    sharedHold().reset();
}

} // namespace QnNsThread
