#pragma once
// The receive thread: reads the connection in time slices, cuts the bytes into frames and
// hands each one to the main thread as a record ("msg" 201, "length" frame length + 1,
// "buffer" little-endian length and type, unscrambled body, one zero byte). One runs at
// a time; a second started while one runs ends at once.
#include "QnThread/QnNsThread.h"

namespace QnNsThread {

class QnConnection;

class QnThreadRecv : public IQnThreadInst {
public:
    explicit QnThreadRecv(QnConnection& connection);

    void QnThreadRun(IQnThreadNotify* notify) override;

    // The record for the frame in out (length + 1 bytes); the new record is the caller's.
    static QnThreadDict* makeRecord(const char* out, int length);

private:
    bool stopped() const;
    void receive(IQnThreadNotify* notify);

    QnConnection& m_connection;
    unsigned int m_closeCount;
};

} // namespace QnNsThread
