#pragma once
// First-in-first-out queue of records with one blocking consumer. Any thread may post;
// exactly one thread waits. A break wakes the consumer without a message. Queued records
// are owned by the queue.
namespace QnNsThread {

class QnThreadDict;
struct _qnThreadQueueData;

class QnThreadQueue {
public:
    QnThreadQueue();
    ~QnThreadQueue();

    QnThreadQueue(const QnThreadQueue&) = delete;
    QnThreadQueue& operator=(const QnThreadQueue&) = delete;

    // Queues dict without waking the consumer.
    virtual bool postMessage(QnThreadDict* dict);
    // The front record, left in the queue; false and null when empty.
    virtual bool peekMessage(QnThreadDict*& out);
    // Takes the front record without blocking; false and null when empty.
    virtual bool getMessage(QnThreadDict*& out);
    // Takes the front record, waiting while the queue is empty; false (and null) when a
    // break ends the wait. Only one thread may wait on a queue.
    virtual bool waitMessage(QnThreadDict*& out);
    // Queues dict and wakes the consumer.
    virtual bool postMessageAndBreak(QnThreadDict* dict);
    // Makes the current or next waitMessage return false.
    virtual bool breakSingle();
    // Releases every queued record and drops a pending break.
    virtual bool cleanMessage();

    // Whether the consumer is waiting in waitMessage at this moment.
    bool hasWaiter() const;

private:
    _qnThreadQueueData* m_pData;
};

} // namespace QnNsThread
