#pragma once
// The one game-server connection: its socket, its buffers and send queue, the stop state
// of its two worker threads, and the "QnThreadCreate" commands that drive it, which it
// registers with the framework that owns it.
//   1 connect (host, port)   2 send (type, four unused integers, body text)
//   3 receive                4 close
// A server frame reaches the scripts as (header buffer, body block, 201).
#include "QnThread/CClientSocket.h"
#include "QnThread/QnFrameLimits.h"
#include "QnThread/QnNsThread.h"
#include "QnThread/QnThreadQueue.h"

#include <atomic>
#include <mutex>

namespace stage {
class Clock;
}

namespace QnNsThread {

class QnThread;

class QnConnection : public IQnThreadCommands {
public:
    // Registers its commands with thread and its record kind with the framework.
    explicit QnConnection(QnThread& thread);
    ~QnConnection() override = default;
    QnConnection(const QnConnection&) = delete;
    QnConnection& operator=(const QnConnection&) = delete;

    // Binds the network delay that ping answers set: the one value of the engine the
    // receive thread touches.
    void QnThreadInitAll() override;
    bool QnThreadLuaRequest(int command, IQnScriptGet* get, IQnThreadCreate* create) override;
    // Stops both connection loops, closes the socket and breaks the send queue's wait.
    void QnThreadCancelAll() override;
    // Pushes a server frame record's header buffer and body block.
    static void QnThreadLuaRespond(IQnScriptPut* put, QnThreadDict* dict);

    CClientSocket& socket() { return cSocket; }
    // The clock of the network-delay measurement; null is the wall clock.
    void setClock(stage::Clock* clock) { m_pClock = clock; }

private:
    friend class QnThreadConnect;
    friend class QnThreadRecv;

    // What the close command does; also used when the receive thread meets a bad frame.
    void closeConnection();
    void sendFrame(IQnScriptGet* get);
    // A stop request counts as seen by a worker when its flag is set, or when a close
    // came after the worker was commanded: a connect command clears the flags, and a
    // worker that slept through the close and the reconnect must still stop.
    unsigned int closeCount() const { return m_closeCount.load(); }
    // Milliseconds of the wall clock (seconds * 1000 + microseconds / 1000) as a 32-bit
    // integer.
    int nowMillis32() const;
    // A ping answer arrived: half the time since the last ping was sent.
    void pongArrived();

    CClientSocket cSocket;
    // Built by the send command, on the main thread only.
    char send_buffer[kQnFrameMaxLength];
    // The receive thread's: bytes read and not yet cut, and the frame being delivered.
    char recv_buffer[kQnFrameMaxLength];
    int recv_buf_size = 0;
    char buffer[kQnDeliverBufferSize];
    // Milliseconds (32-bit wall clock) at which the last type-1009 frame was sent.
    std::atomic<int> pre_time{0};
    QnThreadQueue send_queue;
    std::atomic<bool> sFinished{false};
    std::atomic<bool> rFinished{false};
    // A receive thread has started and no close command has come since.
    std::atomic<bool> isRun{false};
    std::atomic<unsigned int> m_closeCount{0};
    std::atomic<stage::Clock*> m_pClock{nullptr};
    std::atomic<std::atomic<int>*> m_pNetworkDelay{nullptr};
    // Each held for a whole worker body, so that a new worker of a kind waits for the
    // previous one.
    std::mutex m_connectMutex;
    std::mutex m_recvMutex;
};

} // namespace QnNsThread
