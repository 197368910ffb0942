#pragma once
// The script commands of the game-server connection ("QnThreadCreate"(command, ...)),
// the hand-over of delivered records to the scripts, and the connection's stop state.
//   1 connect (host, port)   2 send (type, four unused integers, body text)
//   3 receive                4 close
#include "QnThread/QnThreadQueue.h"

#include <atomic>

namespace stage {
class Clock;
}

namespace QnNsThread {

class IQnScriptGet;
class IQnScriptPut;
class IQnThreadCreate;
class QnThreadDict;

class QnThreadUse {
public:
    static void QnThreadInitAll(IQnThreadCreate* create);
    // Stops both connection loops, closes the socket and breaks the send queue's wait.
    static void QnThreadCancelAll();
    static void QnThreadLuaRequest(IQnScriptGet* get, IQnThreadCreate* create);
    // Pushes a delivered record's arguments: (header buffer, body block, 201) for a
    // server frame, (msg) otherwise.
    static void QnThreadLuaRespond(IQnScriptPut* put, QnThreadDict* dict);

    // What the close command does; also used when the receive thread meets a bad frame.
    static void closeConnection();

    // A stop request counts as seen by a worker when its flag is set, or when a close
    // came after the worker was commanded: a connect command clears the flags, and a
    // worker that slept through the close and the reconnect must still stop.
    static unsigned int closeCount() { return s_closeCount.load(); }

    // The clock of the network-delay measurement; null is the wall clock.
    static void setClock(stage::Clock* clock);
    // Milliseconds of the wall clock (seconds * 1000 + microseconds / 1000) as a 32-bit
    // integer.
    static int nowMillis32();

    static QnThreadQueue send_queue;
    static std::atomic<bool> sFinished;
    static std::atomic<bool> rFinished;
    static std::atomic<bool> isRun;

private:
    static void sendFrame(IQnScriptGet* get);

    static std::atomic<unsigned int> s_closeCount;
};

} // namespace QnNsThread
