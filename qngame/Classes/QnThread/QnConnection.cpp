/*
 * Drives one game-server connection from script commands. Connect and receive each hand a new
 * worker to the framework, send builds a scrambled frame and queues it, and close ends the socket
 * and both loops. The stop flags, the close count and a break of the send queue are what tell the
 * workers to finish. Frames from the server come back as records, which QnThreadLuaRespond splits
 * into header and body for the scripts.
 */
#include "QnThread/QnConnection.h"

#include "QnThread/MessageHead.h"
#include "QnThread/QnScramble.h"
#include "QnThread/QnThread.h"
#include "QnThread/QnThreadConnect.h"
#include "QnThread/QnThreadDict.h"
#include "QnThread/QnThreadRecv.h"
#include "stage/base/Assert.h"
#include "stage/base/Clock.h"
#include "stage/director/Director.h"
#include "stage/platform/Log.h"

#include <cstring>

namespace QnNsThread {
namespace {
enum Command { kConnect = 1, kSend = 2, kReceive = 3, kClose = 4 };
} // namespace

QnConnection::QnConnection(QnThread& thread) {
    thread.QnAddCommands(this);
    QnThread::QnAddRecordKind(kQnMsgServerFrame, &QnConnection::QnThreadLuaRespond);
}

void QnConnection::QnThreadInitAll() {
    m_pNetworkDelay = &stage::Director::sharedDirector()->networkDelay();
}

int QnConnection::nowMillis32() const {
    stage::Clock* clock = m_pClock.load();
    return static_cast<int>(
        static_cast<uint32_t>((clock ? clock : stage::Clock::system())->nowMillis()));
}

// Subtracting as unsigned keeps the difference right when the 32-bit clock wraps: a ping at
// 2147483600 answered at -2147483600 took 96 ms, which gives a delay of 48.
void QnConnection::pongArrived() {
    const int delay = static_cast<int>(static_cast<uint32_t>(nowMillis32()) -
                                       static_cast<uint32_t>(pre_time.load())) /
                      2;
    if (std::atomic<int>* networkDelay = m_pNetworkDelay.load())
        networkDelay->store(delay);
    stage::logPrint(stage::LOG_DEBUG, "TAG", "QnThreadRecv ++++++++++++++++++ %d", delay);
}

void QnConnection::QnThreadCancelAll() {
    // The stop state is set before the socket is closed and the wait is broken, so a worker woken
    // by either already finds it.
    sFinished = true;
    rFinished = true;
    ++m_closeCount;
    cSocket.Close();
    send_queue.breakSingle();
}

void QnConnection::closeConnection() {
    cSocket.Close();
    sFinished = true;
    rFinished = true;
    ++m_closeCount;
    isRun = false;
    // With the connected flag cleared, sendFrame drops frames until a later connect completes.
    cSocket.ClearFlags();
    send_queue.breakSingle();
}

// True means that the command number was recognised, not that it succeeded: a connect without a
// host also returns true.
bool QnConnection::QnThreadLuaRequest(int command, IQnScriptGet* get, IQnThreadCreate* create) {
    switch (command) {
    case kConnect: {
        const char* host = get->QnScriptGetStr(2);
        if (!host) {
            stage::logPrint(stage::LOG_ERROR, "TAG", "QnThreadCreate connect: no host given");
            return true;
        }
        const int port = get->QnScriptGetInt(3);
        // What is still queued from an earlier connection must not go out on the new one.
        send_queue.cleanMessage();
        sFinished = false;
        rFinished = false;
        // The clean above drops a pending break: a connect thread of an earlier
        // connection that has not seen its close yet would wait on for ever. Wake it;
        // the new thread takes a break it finds as a cue to look at its stop state.
        send_queue.breakSingle();
        create->QnThreadCreate(new QnThreadConnect(*this, host, static_cast<unsigned short>(port)));
        return true;
    }
    case kSend:
        sendFrame(get);
        return true;
    case kReceive:
        create->QnThreadCreate(new QnThreadRecv(*this));
        return true;
    case kClose:
        closeConnection();
        return true;
    default:
        return false;
    }
}

void QnConnection::sendFrame(IQnScriptGet* get) {
    if (!cSocket.IsConnected())
        return;
    const int type = get->QnScriptGetInt(2);
    const char* body = get->QnScriptGetStr(7);
    if (!body) {
        stage::logPrint(stage::LOG_ERROR, "TAG", "QnThreadCreate send %d: the body is not a text",
                        type);
        return;
    }
    const size_t bodyLength = std::strlen(body);
    if (bodyLength > static_cast<size_t>(kQnSendBodyMax)) {
        stage::logPrint(stage::LOG_ERROR, "TAG",
                        "QnThreadCreate send %d: body of %zu bytes is longer than %d, not sent",
                        type, bodyLength, kQnSendBodyMax);
        return;
    }
    // The length counts the header too: a body of 5 bytes gives 13. The limit above makes the
    // largest frame 81912 + 8 = 81920 bytes, exactly the size of send_buffer.
    const int length = static_cast<int>(bodyLength) + MessageHead::HEAD_LENGTH;
    char* p = send_buffer;
    CClientSocket::IntAddNtoh(&p, length);
    CClientSocket::IntAddNtoh(&p, type);
    std::memcpy(p, body, bodyLength);
    // Only the body is scrambled. The key follows from the total length, which stays readable in
    // the header, so a receiver can derive it first.
    qnScramble(p, static_cast<int>(bodyLength), qnScrambleKey(length, qnScrambleModulus()));

    QnThreadDict* dict = QnThreadDict::dictQuest();
    dict->input_buf("send", send_buffer, length);
    dict->input("length", length);
    dict->input("msgtype", type);
    send_queue.postMessageAndBreak(dict);
}

void QnConnection::QnThreadLuaRespond(IQnScriptPut* put, QnThreadDict* dict) {
    int length = 0;
    void* block = nullptr;
    const bool complete = dict->visit("length", length) && dict->visit_buf("buffer", block);
    STAGE_ASSERT(complete && length > MessageHead::HEAD_LENGTH, "malformed server record");
    char* bytes = static_cast<char*>(block);
    put->QnScriptPutBuf(bytes, MessageHead::HEAD_LENGTH);
    // A record of length 13 gives the scripts 8 header bytes, then 5 body bytes.
    put->QnScriptPutRawBuf(bytes + MessageHead::HEAD_LENGTH, length - MessageHead::HEAD_LENGTH);
}

} // namespace QnNsThread
