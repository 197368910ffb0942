#pragma once
// The client's TCP socket (IPv4): non-blocking connect polled with Try, frames written in
// two parts, reads in time slices. One thread connects and writes, another reads, the
// main thread closes: the flags are atomic, and the descriptor is shared by every call
// using it, so that a close never pulls it from under a read or a write. Close shuts the
// connection down at once; the descriptor itself is closed when its last user is done.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class CClientSocket {
public:
    CClientSocket() = default;
    CClientSocket(const CClientSocket&) = delete;
    CClientSocket& operator=(const CClientSocket&) = delete;

    // Clears both flags and starts a non-blocking connect to host (dotted IPv4 text, no
    // name lookup) and port. False only when no socket could be created; a connect still
    // in progress is polled with Try.
    bool Connect(const char* host, unsigned short port);
    // Polls a connect in progress for up to ms milliseconds: sets the connected flag when
    // it completed, the failed flag when it reported any error (refused, unreachable, timed
    // out). False when the connect had failed (after sleeping ms) or reported an error
    // other than a refusal.
    bool Try(unsigned ms);
    // Writes a frame in two parts split at a pseudo-random point between a quarter and
    // three quarters of it. Returns len, or -1 when a part could not be written.
    int Send(const char* data, int len);
    // Writes all len bytes; -1 when the socket fails or is closed meanwhile.
    int _Send(const char* data, int len);
    // Waits up to ms milliseconds for data and reads once: the byte count, 0 when the peer
    // has closed, -1 on timeout or error.
    int Recv(char* buf, int size, unsigned ms);
    // Ends the connection, once: later calls (from any thread) do nothing.
    void Close();

    bool IsConnected() const { return m_connected.load(); }
    bool IsFailed() const { return m_failed.load(); }
    void ClearFlags();

    // How long a connect may go unanswered before it fails, in milliseconds; 0 leaves it
    // to the system (about two minutes on Linux). Applies to the next Connect.
    void setConnectTimeout(unsigned int ms) { m_connectTimeoutMillis = ms; }

    // Big-endian helpers over a moving pointer: each returns the bytes it consumed.
    static int IntAddNtoh(char** p, int value) {
        const auto v = static_cast<uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            (*p)[i] = static_cast<char>(v >> (24 - 8 * i));
        *p += 4;
        return 4;
    }
    static int IntAnalysisNtoh(int* out, char** p) {
        const auto* b = reinterpret_cast<const unsigned char*>(*p);
        *out = static_cast<int>(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 |
                                b[3]);
        *p += 4;
        return 4;
    }
    // A big-endian count n, then n bytes copied to dst (which must hold them); a negative
    // count copies nothing.
    static int NbytesAnalysisNtoh(char* dst, char** p);

private:
    struct Descriptor;
    std::shared_ptr<Descriptor> descriptor();
    void connected(int fd);

    std::mutex m_mutex;
    std::shared_ptr<Descriptor> m_socket;
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_failed{false};
    std::atomic<unsigned int> m_connectTimeoutMillis{0};
};
