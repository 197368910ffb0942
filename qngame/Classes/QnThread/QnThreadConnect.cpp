#include "QnThread/QnThreadConnect.h"

#include "QnThread/QnThreadDict.h"
#include "QnThread/QnThreadUse.h"
#include "stage/platform/Log.h"

#include <cstring>
#include <mutex>

namespace QnNsThread {
namespace {
// Held for a whole body, so that a new connect thread waits for the previous one.
std::mutex s_connectMutex;
// Poll slice of a connect in progress and pause after a frame that found no connection.
constexpr unsigned int kSliceMillis = 50;
} // namespace

QnThreadConnect::QnThreadConnect(const char* host, unsigned short port)
    : m_port(port), m_closeCount(QnThreadUse::closeCount()) {
    std::strncpy(m_host, host, kQnHostMaxLength);
    m_host[kQnHostMaxLength] = '\0';
}

bool QnThreadConnect::stopped() const {
    return QnThreadUse::sFinished || QnThreadUse::closeCount() != m_closeCount;
}

void QnThreadConnect::QnThreadRun(IQnThreadNotify* notify) {
    {
        std::lock_guard<std::mutex> lock(s_connectMutex);
        stage::logPrint(stage::LOG_DEBUG, "TAG", "socket thread QnThreadConnect begin");
        if (cSocket.Connect(m_host, m_port)) {
            while (!stopped()) {
                if (!cSocket.IsConnected()) {
                    cSocket.Try(kSliceMillis);
                    continue;
                }
                sendQueued(notify);
            }
            cSocket.Close();
        }
        stage::logPrint(stage::LOG_DEBUG, "TAG", "socket thread QnThreadConnect end");
    }
    delete this;
}

void QnThreadConnect::sendQueued(IQnThreadNotify* notify) {
    QnThreadDict* dict = nullptr;
    // A break without a stop (see the connect command) only sends us back to the check.
    if (!QnThreadUse::send_queue.waitMessage(dict))
        return;
    if (!cSocket.IsConnected()) {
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
        pre_time = QnThreadUse::nowMillis32();
    // A failed write is not reported: the connection's loss shows elsewhere.
    cSocket.Send(static_cast<const char*>(frame), length);
    dict->release();
}

} // namespace QnNsThread
