#include "QnThread/QnThreadRecv.h"

#include "QnThread/MessageObj.h"
#include "QnThread/QnConnection.h"
#include "QnThread/QnFrameCutter.h"
#include "QnThread/QnThreadDict.h"
#include "stage/platform/Log.h"

namespace QnNsThread {
namespace {
// Read slice, and the idle pause while there is no connection to read.
constexpr unsigned int kSliceMillis = 50;
} // namespace

QnThreadRecv::QnThreadRecv(QnConnection& connection)
    : m_connection(connection), m_closeCount(connection.closeCount()) {}

bool QnThreadRecv::stopped() const {
    return m_connection.rFinished || m_connection.closeCount() != m_closeCount;
}

QnThreadDict* QnThreadRecv::makeRecord(const char* out, int length) {
    QnThreadDict* dict = QnThreadDict::dictQuest();
    dict->input("msg", kQnMsgServerFrame);
    dict->input("length", length + 1);
    dict->input_buf("buffer", const_cast<char*>(out), length + 1);
    return dict;
}

void QnThreadRecv::QnThreadRun(IQnThreadNotify* notify) {
    std::lock_guard<std::mutex> lock(m_connection.m_recvMutex);
    stage::logPrint(stage::LOG_DEBUG, "TAG", "socket thread QnThreadRecv begin");
    // A thread commanded before a close that came while it waited has nothing to serve,
    // and must not claim the connection's receive slot. A close can also come between
    // the check and the claim: the slot is given back whenever the loop ends, which it
    // does only for a stop.
    if (!stopped() && !m_connection.isRun.exchange(true)) {
        receive(notify);
        m_connection.isRun = false;
    }
    stage::logPrint(stage::LOG_DEBUG, "TAG", "socket thread QnThreadRecv end");
}

void QnThreadRecv::receive(IQnThreadNotify* notify) {
    QnConnection& c = m_connection;
    MessageObj message;
    message.SetByteStr(c.recv_buffer);
    c.recv_buf_size = 0;
    auto deliver = [this, notify](const char* out, int length, int type) {
        if (type == kQnMsgTypePong)
            m_connection.pongArrived();
        notify->QnThreadNotify(makeRecord(out, length));
    };
    while (!stopped()) {
        if (!c.cSocket.IsConnected()) {
            notify->QnThreadSleep(kSliceMillis);
            continue;
        }
        const int n = c.cSocket.Recv(c.recv_buffer + c.recv_buf_size,
                                     kQnFrameMaxLength - c.recv_buf_size, kSliceMillis);
        if (n < 0)
            continue;
        if (n == 0) {
            // The server has closed: nothing more will come until the scripts close and
            // reconnect. Wait instead of spinning on a socket that is always readable.
            notify->QnThreadSleep(kSliceMillis);
            continue;
        }
        MessageObj::AddRecvBytes(n);
        c.recv_buf_size += n;
        if (!qnCutFrames(message, c.recv_buf_size, c.buffer, qnScrambleModulus(), deliver)) {
            stage::logPrint(stage::LOG_ERROR, "TAG", "\n[socket]  parser error!");
            c.closeConnection();
            c.recv_buf_size = 0;
        }
    }
    message.Reset();
}

} // namespace QnNsThread
