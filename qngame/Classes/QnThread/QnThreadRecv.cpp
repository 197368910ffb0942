#include "QnThread/QnThreadRecv.h"

#include "QnThread/MessageObj.h"
#include "QnThread/QnConnectionState.h"
#include "QnThread/QnFrameCutter.h"
#include "QnThread/QnThreadDict.h"
#include "QnThread/QnThreadUse.h"
#include "stage/director/Director.h"
#include "stage/platform/Log.h"

#include <mutex>

namespace QnNsThread {
namespace {
// Held for a whole body, so that a new receive thread waits for the previous one.
std::mutex s_recvMutex;
// Read slice, and the idle pause while there is no connection to read.
constexpr unsigned int kSliceMillis = 50;
} // namespace

QnThreadRecv::QnThreadRecv() : m_closeCount(QnThreadUse::closeCount()) {}

bool QnThreadRecv::stopped() const {
    return QnThreadUse::rFinished || QnThreadUse::closeCount() != m_closeCount;
}

QnThreadDict* QnThreadRecv::makeRecord(const char* out, int length) {
    QnThreadDict* dict = QnThreadDict::dictQuest();
    dict->input("msg", kQnMsgServerFrame);
    dict->input("length", length + 1);
    dict->input_buf("buffer", const_cast<char*>(out), length + 1);
    return dict;
}

void QnThreadRecv::QnThreadRun(IQnThreadNotify* notify) {
    {
        std::lock_guard<std::mutex> lock(s_recvMutex);
        stage::logPrint(stage::LOG_DEBUG, "TAG", "socket thread QnThreadRecv begin");
        // A thread commanded before a close that came while it waited has nothing to
        // serve, and must not claim the connection's receive slot. A close can also come
        // between the check and the claim: the slot is given back whenever the loop
        // ends, which it does only for a stop.
        if (!stopped() && !QnThreadUse::isRun.exchange(true)) {
            receive(notify);
            QnThreadUse::isRun = false;
        }
        stage::logPrint(stage::LOG_DEBUG, "TAG", "socket thread QnThreadRecv end");
    }
    delete this;
}

void QnThreadRecv::receive(IQnThreadNotify* notify) {
    MessageObj message;
    message.SetByteStr(recv_buffer);
    recv_buf_size = 0;
    auto deliver = [notify](const char* out, int length, int type) {
        if (type == kQnMsgTypePong) {
            const int delay = static_cast<int>(static_cast<uint32_t>(QnThreadUse::nowMillis32()) -
                                               static_cast<uint32_t>(pre_time.load())) /
                              2;
            stage::Director::sharedDirector()->setNetworkDelay(delay);
            stage::logPrint(stage::LOG_DEBUG, "TAG", "QnThreadRecv ++++++++++++++++++ %d", delay);
        }
        notify->QnThreadNotify(makeRecord(out, length));
    };
    while (!stopped()) {
        if (!cSocket.IsConnected()) {
            notify->QnThreadSleep(kSliceMillis);
            continue;
        }
        const int n = cSocket.Recv(recv_buffer + recv_buf_size, kQnFrameMaxLength - recv_buf_size,
                                   kSliceMillis);
        if (n < 0)
            continue;
        if (n == 0) {
            // The server has closed: nothing more will come until the scripts close and
            // reconnect. Wait instead of spinning on a socket that is always readable.
            notify->QnThreadSleep(kSliceMillis);
            continue;
        }
        MessageObj::AddRecvBytes(n);
        recv_buf_size += n;
        if (!qnCutFrames(message, recv_buf_size, buffer, qnScrambleModulus(), deliver)) {
            stage::logPrint(stage::LOG_ERROR, "TAG", "\n[socket]  parser error!");
            QnThreadUse::closeConnection();
            recv_buf_size = 0;
        }
    }
    message.Reset();
}

} // namespace QnNsThread
