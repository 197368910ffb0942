/*
 * Turns script commands into work on the game-server connection and delivered records into script
 * arguments. Connect and receive each start a worker body, send builds a frame and queues it as a
 * record, and close changes the stop state and breaks the queue's wait. The stop flags, the close
 * count and the send queue are static, so script calls and workers share one connection state.
 */
#include "QnThread/QnThreadUse.h"

#include "QnThread/MessageHead.h"
#include "QnThread/QnConnectionState.h"
#include "QnThread/QnNsThread.h"
#include "QnThread/QnScramble.h"
#include "QnThread/QnThreadConnect.h"
#include "QnThread/QnThreadDict.h"
#include "QnThread/QnThreadRecv.h"
#include "stage/base/Assert.h"
#include "stage/base/Clock.h"
#include "stage/platform/Log.h"

#include <cstring>

namespace QnNsThread {
namespace {
enum Command { kConnect = 1, kSend = 2, kReceive = 3, kClose = 4 };

std::atomic<stage::Clock*> s_clock{nullptr};
} // namespace

QnThreadQueue QnThreadUse::send_queue;
std::atomic<bool> QnThreadUse::sFinished{false};
std::atomic<bool> QnThreadUse::rFinished{false};
std::atomic<bool> QnThreadUse::isRun{false};
std::atomic<unsigned int> QnThreadUse::s_closeCount{0};

void QnThreadUse::QnThreadInitAll(IQnThreadCreate* create) {
    (void)create;
}

void QnThreadUse::setClock(stage::Clock* clock) {
    s_clock = clock;
}

// Keeps only the low 32 bits, so the value wraps about every 49.7 days and can be negative:
// 4294967301 ms gives 5. Only differences between two readings mean anything.
int QnThreadUse::nowMillis32() {
    stage::Clock* clock = s_clock.load();
    return static_cast<int>(
        static_cast<uint32_t>((clock ? clock : stage::Clock::system())->nowMillis()));
}

void QnThreadUse::QnThreadCancelAll() {
    sFinished = true;
    rFinished = true;
    ++s_closeCount;
    cSocket.Close();
    // Follows the flags and the count, so that a thread woken by it finds the stop state already
    // set.
    send_queue.breakSingle();
}

// Beyond what QnThreadCancelAll does, this gives back the receive slot and clears the socket's
// flags.
void QnThreadUse::closeConnection() {
    cSocket.Close();
    sFinished = true;
    rFinished = true;
    ++s_closeCount;
    isRun = false;
    cSocket.ClearFlags();
    send_queue.breakSingle();
}

void QnThreadUse::QnThreadLuaRequest(IQnScriptGet* get, IQnThreadCreate* create) {
    switch (get->QnScriptGetInt(1)) {
    case kConnect: {
        const char* host = get->QnScriptGetStr(2);
        if (!host) {
            stage::logPrint(stage::LOG_ERROR, "TAG", "QnThreadCreate connect: no host given");
            return;
        }
        const int port = get->QnScriptGetInt(3);
        // Records left from an earlier connection are released, so they are not sent on the new
        // one.
        send_queue.cleanMessage();
        sFinished = false;
        rFinished = false;
        // The clean above drops a pending break: a connect thread of an earlier
        // connection that has not seen its close yet would wait on for ever. Wake it;
        // the new thread takes a break it finds as a cue to look at its stop state.
        send_queue.breakSingle();
        create->QnThreadCreate(new QnThreadConnect(host, static_cast<unsigned short>(port)));
        break;
    }
    case kSend:
        sendFrame(get);
        break;
    case kReceive:
        create->QnThreadCreate(new QnThreadRecv());
        break;
    case kClose:
        closeConnection();
        break;
    default:
        break;
    }
}

void QnThreadUse::sendFrame(IQnScriptGet* get) {
    // Without a connection the command is dropped silently and nothing is queued.
    if (!cSocket.IsConnected())
        return;
    const int type = get->QnScriptGetInt(2);
    const char* body = get->QnScriptGetStr(7);
    if (!body) {
        stage::logPrint(stage::LOG_ERROR, "TAG", "QnThreadCreate send %d: the body is not a text",
                        type);
        return;
    }
    // The body is taken as text and ends at its first zero byte.
    const size_t bodyLength = std::strlen(body);
    if (bodyLength > static_cast<size_t>(kQnSendBodyMax)) {
        stage::logPrint(stage::LOG_ERROR, "TAG",
                        "QnThreadCreate send %d: body of %zu bytes is longer than %d, not sent",
                        type, bodyLength, kQnSendBodyMax);
        return;
    }
    // Counts header and body: a 10-byte body gives HEAD_LENGTH + 10, in the frame as well as in
    // the record.
    const int length = static_cast<int>(bodyLength) + MessageHead::HEAD_LENGTH;
    char* p = send_buffer;
    CClientSocket::IntAddNtoh(&p, length);
    CClientSocket::IntAddNtoh(&p, type);
    std::memcpy(p, body, bodyLength);
    // Only the body is scrambled. The key depends on the frame length, which stays readable in the
    // header.
    qnScramble(p, static_cast<int>(bodyLength), qnScrambleKey(length, qnScrambleModulus()));

    QnThreadDict* dict = QnThreadDict::dictQuest();
    dict->input_buf("send", send_buffer, length);
    dict->input("length", length);
    dict->input("msgtype", type);
    send_queue.postMessageAndBreak(dict);
}

void QnThreadUse::QnThreadLuaRespond(IQnScriptPut* put, QnThreadDict* dict) {
    int msg = 0;
    dict->visit("msg", msg);
    if (msg == kQnMsgServerFrame) {
        int length = 0;
        void* block = nullptr;
        const bool complete = dict->visit("length", length) && dict->visit_buf("buffer", block);
        STAGE_ASSERT(complete && length > MessageHead::HEAD_LENGTH, "malformed server record");
        char* bytes = static_cast<char*>(block);
        put->QnScriptPutBuf(bytes, MessageHead::HEAD_LENGTH);
        // The record's length is the frame length plus one, so the block includes the closing zero
        // byte: a 3-byte body is pushed as 4 bytes. An empty body still passes the assertion
        // above, with HEAD_LENGTH + 1.
        put->QnScriptPutRawBuf(bytes + MessageHead::HEAD_LENGTH, length - MessageHead::HEAD_LENGTH);
    }
    put->QnScriptPutInt(msg);
}

} // namespace QnNsThread
