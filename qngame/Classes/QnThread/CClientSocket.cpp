#include "QnThread/CClientSocket.h"

#include "stage/base/Thread.h"
#include "stage/platform/Log.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The slice in which _Send waits for room in a full socket buffer before it looks again
// whether the socket was closed meanwhile.
constexpr int kWriteWaitMillis = 50;

// Waits for events on fd; the poll result (0 on timeout, -1 on error). poll, unlike
// select, has no limit on the descriptor's value.
int waitFor(int fd, short events, int ms, short& revents) {
    pollfd p = {fd, events, 0};
    int result;
    do {
        result = poll(&p, 1, ms);
    } while (result < 0 && errno == EINTR);
    revents = p.revents;
    return result;
}

unsigned int splitRandom() {
    thread_local std::minstd_rand generator{std::random_device{}()};
    return static_cast<unsigned int>(generator());
}
} // namespace

struct CClientSocket::Descriptor {
    explicit Descriptor(int descriptor) : fd(descriptor) {}
    ~Descriptor() { close(fd); }
    const int fd;
};

std::shared_ptr<CClientSocket::Descriptor> CClientSocket::descriptor() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_socket;
}

void CClientSocket::ClearFlags() {
    m_connected = false;
    m_failed = false;
}

bool CClientSocket::Connect(const char* host, unsigned short port) {
    Close();
    ClearFlags();
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        stage::logPrint(stage::LOG_DEBUG, "TAG", "Invalid socket !\n");
        return false;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
    // Frames go out in two parts: without this the second part of every frame would wait
    // for the server's delayed acknowledgement of the first (tens of milliseconds).
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    // Bounds the unanswered handshake; cleared again once connected (see Try), where it
    // would bound unacknowledged writes instead.
    const unsigned int timeout = m_connectTimeoutMillis;
    if (timeout > 0)
        setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &timeout, sizeof(timeout));
    sockaddr_in address;
    std::memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = inet_addr(host);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_socket = std::make_shared<Descriptor>(fd);
    }
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
        connected(fd);
    } else if (errno != EINPROGRESS && errno != EINTR) {
        // Refused at once (loopback does that): the socket's pending error is already
        // consumed, so Try could not see it.
        m_failed = true;
    }
    return true;
}

bool CClientSocket::Try(unsigned ms) {
    if (m_failed) {
        stage::Thread::sleep(ms);
        return false;
    }
    const std::shared_ptr<Descriptor> socket = descriptor();
    short revents = 0;
    if (!socket) {
        // Closed meanwhile: nothing to poll, only the slice to wait.
        stage::Thread::sleep(ms);
        return true;
    }
    const int fd = socket->fd;
    if (waitFor(fd, POLLOUT, static_cast<int>(ms), revents) <= 0)
        return true;
    int error = 0;
    socklen_t length = sizeof(error);
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) < 0)
        error = errno;
    if (error == 0) {
        connected(fd);
        return true;
    }
    // Reading the pending error clears it: a later poll would find the socket writable
    // with no error and take it for connected. So every error ends the connect here.
    m_failed = true;
    return error == ECONNREFUSED || error == EFAULT;
}

void CClientSocket::connected(int fd) {
    if (m_connectTimeoutMillis > 0) {
        const unsigned int none = 0;
        setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &none, sizeof(none));
    }
    m_connected = true;
}

int CClientSocket::Send(const char* data, int len) {
    const int half = len / 2;
    const int split = half > 0 ? static_cast<int>(splitRandom() % half) + len / 4 : len;
    if (_Send(data, split) < 0)
        return -1;
    if (_Send(data + split, len - split) < 0)
        return -1;
    return len;
}

int CClientSocket::_Send(const char* data, int len) {
    const std::shared_ptr<Descriptor> socket = descriptor();
    if (!socket)
        return -1;
    const int fd = socket->fd;
    int sent = 0;
    while (sent < len) {
        // MSG_NOSIGNAL: a peer that has gone must not end the process with SIGPIPE.
        const ssize_t n = send(fd, data + sent, len - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The socket buffer is full: wait for room, unless the socket was closed.
            short revents = 0;
            if (descriptor() != socket)
                return -1;
            if (waitFor(fd, POLLOUT, kWriteWaitMillis, revents) < 0)
                return -1;
            if (revents & (POLLERR | POLLHUP | POLLNVAL))
                return -1;
            continue;
        }
        return -1;
    }
    return len;
}

int CClientSocket::Recv(char* buf, int size, unsigned ms) {
    const std::shared_ptr<Descriptor> socket = descriptor();
    short revents = 0;
    if (!socket) {
        stage::Thread::sleep(ms);
        return -1;
    }
    const int fd = socket->fd;
    if (waitFor(fd, POLLIN, static_cast<int>(ms), revents) <= 0)
        return -1;
    if (revents & POLLNVAL)
        return -1;
    const ssize_t n = recv(fd, buf, size, 0);
    return n < 0 ? -1 : static_cast<int>(n);
}

void CClientSocket::Close() {
    std::shared_ptr<Descriptor> socket;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        socket.swap(m_socket);
    }
    // Wakes a read or write in progress on another thread. The descriptor is closed by
    // whoever drops it last, so its number cannot be reused while it is still in use.
    if (socket)
        shutdown(socket->fd, SHUT_RDWR);
}

int CClientSocket::NbytesAnalysisNtoh(char* dst, char** p) {
    int n = 0;
    IntAnalysisNtoh(&n, p);
    if (n < 0)
        return 4;
    std::memcpy(dst, *p, n);
    *p += n;
    return n + 4;
}
