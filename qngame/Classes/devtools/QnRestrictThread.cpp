#include "devtools/QnRestrictThread.h"

#include "devtools/QnRestrict.h"
#include "devtools/QnRestrictSocket.h"
#include "stage/base/Clock.h"
#include "stage/platform/Log.h"

#include <string>

namespace {
const char* const kTag = "QnRestrict";
const char kPing[] = "abc";

bool isLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
} // namespace

QnRestrictThread::QnRestrictThread(QnRestrict* owner, stage::Clock* clock)
    : m_pOwner(owner), m_pClock(clock ? clock : stage::Clock::system()) {}

QnRestrictThread::~QnRestrictThread() {
    stop();
    join();
}

bool QnRestrictThread::isCommandName(const char* text, size_t length) {
    size_t i = 0;
    for (; i < length && text[i] != ' '; ++i)
        if (!isLetterOrDigit(text[i]))
            return false;
    return i > 0;
}

void QnRestrictThread::sleepMillis(unsigned int ms) {
    m_pClock->sleepMillis(ms);
}

void QnRestrictThread::execute() {
    while (m_stop.load() != 1)
        cycle();
    qnRestrictCloseSockets();
}

void QnRestrictThread::cycle() {
    if (!qnRestrictValidSocket()) {
        const bool first = qnRestrictOpenSock();
        sleepMillis(100);
        if (first && qnRestrictOpenSock2()) {
            stage::logPrint(stage::LOG_DEBUG, kTag, "restrict connect successful!");
        } else {
            qnRestrictCloseSockets();
            sleepMillis(1000);
            return;
        }
        m_bDroppingLong = false;
    }
    sleepMillis(800);
    qnRestrictSendInfo(kPing, sizeof kPing - 1);
    sleepMillis(200);
    if (!qnRestrictCheckAlive()) {
        qnRestrictCloseSockets();
        stage::logPrint(stage::LOG_DEBUG, kTag, "restrict not alive!");
        return;
    }
    const int count = qnRestrictRecvBuffer();
    if (count > 0 && takeCommand(count))
        return;
    sleepMillis(100);
}

bool QnRestrictThread::takeCommand(int count) {
    const size_t length = static_cast<size_t>(count);
    // One read is one command. A read that fills the buffer belongs to a command longer
    // than the buffer: it is dropped with the rest of that command, up to the first read
    // that does not fill the buffer.
    const bool full = length >= kQnRestrictBufferSize - 1;
    if (full || m_bDroppingLong) {
        if (!m_bDroppingLong)
            stage::logPrint(stage::LOG_ERROR, kTag, "a command longer than %zu bytes dropped",
                            kQnRestrictBufferSize - 1);
        m_bDroppingLong = full;
        return false;
    }
    if (qnRestrictCommandClosed()) {
        // The tool left while it sent: what came may be a part of a command.
        stage::logPrint(stage::LOG_ERROR, kTag, "the tool left during a command: dropped");
        qnRestrictCloseSockets();
        return true;
    }
    const char* text = qnRestrictBuffer();
    if (!isCommandName(text, length)) {
        stage::logPrint(stage::LOG_DEBUG, kTag, "a command without a plain name dropped");
        return false;
    }
    m_pOwner->setPendingCommand(std::string(text, length));
    return true;
}
