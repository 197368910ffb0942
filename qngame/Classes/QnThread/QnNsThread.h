#pragma once
// The small interfaces of the thread framework. Worker threads run an IQnThreadInst;
// whatever they produce reaches the main thread as a run object (QnIRun) posted through
// their IQnThreadNotify. Scripts start work through IQnThreadCreate and pass their
// arguments through IQnScriptGet; results are pushed back through IQnScriptPut. The
// framework knows no script engine: the script side implements the script-facing
// interfaces and supplies the delivery of records.
namespace QnNsThread {

class QnThreadDict;
class IQnThreadInst;

class IQnThreadCreate {
public:
    virtual void QnThreadCreate(IQnThreadInst* inst) = 0;

protected:
    virtual ~IQnThreadCreate() = default;
};

// Arguments of the script call being served, by stack position.
class IQnScriptGet {
public:
    // The argument as an integer (a script number is truncated).
    virtual int QnScriptGetInt(int index) = 0;
    // The argument as a string; null when it is neither a string nor a number.
    virtual const char* QnScriptGetStr(int index) = 0;

protected:
    virtual ~IQnScriptGet() = default;
};

// Values pushed to the script handler of a delivered record.
class IQnScriptPut {
public:
    virtual void QnScriptPutInt(int value) = 0;
    virtual void QnScriptPutStr(const char* text) = 0;
    // A byte-buffer object holding a copy of the bytes.
    virtual void QnScriptPutBuf(void* data, int size) = 0;
    // A plain block (a full user datum without a metatable) holding a copy of the bytes.
    virtual void QnScriptPutRawBuf(void* data, int size) = 0;

protected:
    virtual ~IQnScriptPut() = default;
};

// What a worker body may do besides its own work.
class IQnThreadNotify {
public:
    // Hands the record to the main thread, which delivers it to the scripts. Takes
    // ownership of dict.
    virtual void QnThreadNotify(QnThreadDict* dict) = 0;
    virtual void QnThreadSleep(long long milliseconds) = 0;

protected:
    virtual ~IQnThreadNotify() = default;
};

// The body of one worker thread. The run object that carries it onto its thread owns
// it and deletes it after the body, or unrun when the thread could not start.
class IQnThreadInst {
public:
    virtual ~IQnThreadInst() = default;
    virtual void QnThreadRun(IQnThreadNotify* notify) = 0;
};

// Work run once, on a new thread or on the main thread, then released.
class QnIRun {
public:
    virtual void run() = 0;
    virtual void release() = 0;

protected:
    virtual ~QnIRun() = default;
};

// A set of "QnThreadCreate" commands, registered with the framework by whoever serves
// them (the game-server connection registers its own).
class IQnThreadCommands {
public:
    // The framework starts (main thread).
    virtual void QnThreadInitAll() = 0;
    // Serves the call when command (its first argument) is one of this set's; false
    // otherwise. Main thread.
    virtual bool QnThreadLuaRequest(int command, IQnScriptGet* get, IQnThreadCreate* create) = 0;
    // The framework ends: stop every worker of this set.
    virtual void QnThreadCancelAll() = 0;

protected:
    virtual ~IQnThreadCommands() = default;
};

// Makes the run that hands dict (owned) to the scripts on the main thread; state is the
// script state the framework was started with, opaque here.
using QnDeliverFunc = QnIRun* (*)(QnThreadDict* dict, void* state);
// Pushes the script arguments that come before "msg" for one kind of record.
using QnRecordArgsFunc = void (*)(IQnScriptPut* put, QnThreadDict* dict);

} // namespace QnNsThread
