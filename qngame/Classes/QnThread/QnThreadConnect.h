#pragma once
// The connect thread: connects the socket, then frames queued by the send command are
// written one after another until the connection is closed. One runs at a time.
#include "QnThread/QnFrameLimits.h"
#include "QnThread/QnNsThread.h"

namespace QnNsThread {

class QnConnection;

class QnThreadConnect : public IQnThreadInst {
public:
    // At most kQnHostMaxLength characters of host are kept.
    QnThreadConnect(QnConnection& connection, const char* host, unsigned short port);

    void QnThreadRun(IQnThreadNotify* notify) override;

private:
    bool stopped() const;
    void sendQueued(IQnThreadNotify* notify);

    QnConnection& m_connection;
    char m_host[kQnHostMaxLength + 1];
    unsigned short m_port;
    unsigned int m_closeCount;
};

} // namespace QnNsThread
