#pragma once
// The test console's network thread: a client of the developer's tool with a command
// connection and a keep-alive connection. It connects (again about every 1.1 s while the
// tool is not there or stops answering), pings the tool every cycle and hands each
// command it receives to its owner as the pending command (which the owner guards with
// its own mutex).
#include "stage/base/Thread.h"

#include <atomic>

namespace stage {
class Clock;
}

class QnRestrict;

class QnRestrictThread : public stage::Thread {
public:
    // clock: the sleeps' time source; null is the real clock.
    explicit QnRestrictThread(QnRestrict* owner, stage::Clock* clock = nullptr);
    ~QnRestrictThread() override;

    void execute() override;
    // Asks the thread to end; it does so at its next step.
    void stop() { m_stop.store(1); }

    // A command's name is the text up to the first space; only ASCII letters and digits
    // make a name.
    static bool isCommandName(const char* text, size_t length);

private:
    // One pass of the loop; returns after the pass's sleeps.
    void cycle();
    // A read of the command socket: a command handed over, or dropped.
    bool takeCommand(int count);
    void sleepMillis(unsigned int ms);

    QnRestrict* m_pOwner; // not owned
    stage::Clock* m_pClock;
    std::atomic<int> m_stop{0};
    // A command that filled the receive buffer is being dropped up to its end.
    bool m_bDroppingLong = false;
};
