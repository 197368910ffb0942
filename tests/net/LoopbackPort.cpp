/*
 * Makes loopback ports on which a connection is either refused at once or left without an answer.
 * Both kinds take a port chosen by the system; what differs is whether a socket goes on listening
 * there.
 */
#include "LoopbackPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

int boundPort(int fd) {
    // Port 0 asks the system for a free port. getsockname then overwrites the address with the one
    // really bound, and the port is turned back from network byte order.
    sockaddr_in address = loopback(0);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}
} // namespace

int unusedLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const int port = boundPort(fd);
    // The socket was bound but never listened, so closing it leaves nothing to accept a connect.
    close(fd);
    return port;
}

SilentLoopbackPort::SilentLoopbackPort() {
    m_listener = socket(AF_INET, SOCK_STREAM, 0);
    m_port = boundPort(m_listener);
    // A backlog of 0 holds one connection; the filler takes it (its blocking connect
    // returns once it is queued).
    listen(m_listener, 0);
    m_filler = socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopback(m_port);
    connect(m_filler, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
}

SilentLoopbackPort::~SilentLoopbackPort() {
    close(m_filler);
    close(m_listener);
}
