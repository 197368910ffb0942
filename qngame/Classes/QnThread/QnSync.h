#pragma once
// Events and mutexes behind small interfaces, so that code using them does not depend
// on the thread primitive underneath. Each object is created by a factory below and
// destroyed through its own release().
namespace QnSync {

class QnIExec;

class QnISync {
public:
    virtual void release() = 0;

protected:
    virtual ~QnISync() = default;
};

// A one-shot wake-up: SetEvent wakes a thread that is waiting at that moment and is not
// remembered otherwise. The exec callbacks run with the event's lock held.
class QnIEvent : public QnISync {
public:
    void release() override = 0;
    virtual void WaitEvent(QnIExec* exec) = 0;
    virtual void SetEvent(QnIExec* exec) = 0;
};

// A plain, non-recursive mutex.
class QnIMutex : public QnISync {
public:
    void release() override = 0;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
};

// Work done inside an event's lock: exec() after a wait ends, execCond(waiting) when the
// event is set, told whether somebody was waiting.
class QnIExec {
public:
    virtual void exec() = 0;
    virtual void execCond(bool waiting) = 0;

protected:
    virtual ~QnIExec() = default;
};

QnIEvent* qnQueryEvent();
QnIMutex* qnQueryMutex();

} // namespace QnSync
