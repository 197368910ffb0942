#pragma once
// The small interfaces of the thread framework. Worker threads run an IQnThreadInst;
// whatever they produce reaches the main thread as a run object (QnIRun) posted through
// their IQnThreadNotify. Scripts start work through IQnThreadCreate and pass their
// arguments through IQnScriptGet; results are pushed back through IQnScriptPut.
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

// The body of one worker thread. Each instance deletes itself at the end of its body.
class IQnThreadInst {
public:
    virtual void QnThreadRun(IQnThreadNotify* notify) = 0;

protected:
    virtual ~IQnThreadInst() = default;
};

// Work run once, on a new thread or on the main thread, then released.
class QnIRun {
public:
    virtual void run() = 0;
    virtual void release() = 0;

protected:
    virtual ~QnIRun() = default;
};

} // namespace QnNsThread
