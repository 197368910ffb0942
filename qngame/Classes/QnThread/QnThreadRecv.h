#pragma once
// The receive thread: reads the connection in time slices, cuts the bytes into frames and
// hands each one to the main thread as a record ("msg" 201, "length" frame length + 1,
// "buffer" little-endian length and type, unscrambled body, one zero byte). One runs at
// a time; a second started while one runs ends at once.
#include "QnThread/QnNsThread.h"

namespace QnNsThread {

class QnThreadRecv : public IQnThreadInst {
public:
    QnThreadRecv();

    void QnThreadRun(IQnThreadNotify* notify) override;

    // The record for the frame in out (length + 1 bytes); the new record is the caller's.
    static QnThreadDict* makeRecord(const char* out, int length);

private:
    ~QnThreadRecv() override = default;
    bool stopped() const;
    void receive(IQnThreadNotify* notify);

    unsigned int m_closeCount;
};

} // namespace QnNsThread
