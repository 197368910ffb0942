#include "QnThread/QnThreadConnect.h"

#include "QnThread/QnConnection.h"
#include "QnThread/QnThreadDict.h"
#include "stage/platform/Log.h"

#include <cstring>

namespace QnNsThread {
namespace {
// Poll slice of a connect in progress and pause after a frame that found no connection.
constexpr unsigned int kSliceMillis = 50;
} // namespace

QnThreadConnect::QnThreadConnect(QnConnection& connection, const char* host, unsigned short port)
    : m_connection(connection), m_port(port), m_closeCount(connection.closeCount()) {
    std::strncpy(m_host, host, kQnHostMaxLength);
    m_host[kQnHostMaxLength] = '\0';
}

bool QnThreadConnect::stopped() const {
    return m_connection.sFinished || m_connection.closeCount() != m_closeCount;
}

void QnThreadConnect::QnThreadRun(IQnThreadNotify* notify) {
    std::lock_guard<std::mutex> lock(m_connection.m_connectMutex);
    stage::logPrint(stage::LOG_DEBUG, "TAG", "socket thread QnThreadConnect begin");
    CClientSocket& socket = m_connection.cSocket;
    if (socket.Connect(m_host, m_port)) {
        while (!stopped()) {
            if (!socket.IsConnected()) {
                socket.Try(kSliceMillis);
                continue;
            }
            sendQueued(notify);
        }
        socket.Close();
    }
    stage::logPrint(stage::LOG_DEBUG, "TAG", "socket thread QnThreadConnect end");
}

void QnThreadConnect::sendQueued(IQnThreadNotify* notify) {
    QnThreadDict* dict = nullptr;
    // A break without a stop (see the connect command) only sends us back to the check.
    if (!m_connection.send_queue.waitMessage(dict))
        return;
    if (!m_connection.cSocket.IsConnected()) {
        dict->release();
        notify->QnThreadSleep(kSliceMillis);
        return;
    }
    void* frame = nullptr;
    int length = 0;
    int type = 0;
    dict->visit_buf("send", frame);
    dict->visit("length", length);
    dict->visit("msgtype", type);
    if (type == kQnMsgTypePing)
        m_connection.pre_time = m_connection.nowMillis32();
    // A failed write is not reported: the connection's loss shows elsewhere.
    m_connection.cSocket.Send(static_cast<const char*>(frame), length);
    dict->release();
}

} // namespace QnNsThread
