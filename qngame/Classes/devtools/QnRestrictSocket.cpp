/*
 * Keeps the client's two TCP connections to the tool, one read for commands and one for pings and
 * their answers. The descriptors, address and receive buffer are file-wide variables without a
 * lock. A new address only takes effect at the next open, and opening a socket first closes the
 * one it replaces.
 */
#include "devtools/QnRestrictSocket.h"

#include "stage/platform/Log.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
const char* const kTag = "QnRestrict";

std::string s_host = "127.0.0.1";
int s_port = kQnRestrictDefaultPort;
int s_commandSocket = -1;
int s_aliveSocket = -1;
char s_buffer[kQnRestrictBufferSize];

// A blocking IPv4 TCP connect to the tool, then non-blocking; -1 on failure.
int connectToTool() {
    struct addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    struct addrinfo* found = nullptr;
    const std::string port = std::to_string(s_port);
    if (getaddrinfo(s_host.c_str(), port.c_str(), &hints, &found) != 0 || !found)
        return -1;
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && connect(fd, found->ai_addr, found->ai_addrlen) != 0) {
        close(fd);
        fd = -1;
    }
    freeaddrinfo(found);
    // Done only after connecting: connect on a non-blocking socket would return before the
    // connection stood and be taken for a failure.
    if (fd >= 0 && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) {
        close(fd);
        fd = -1;
    }
    return fd;
}

// Takes the variable itself and resets it, so a second call does nothing and cannot close a
// descriptor number that has since been reused.
void closeSocket(int& fd) {
    if (fd >= 0)
        close(fd);
    fd = -1;
}
} // namespace

void qnRestrictInit() {}
void qnRestrictDeinit() {}
void qnRestrictOpenServer() {}
void qnRestrictCloseServer() {}

bool qnRestrictSetIp(const char* address) {
    const std::string text = address ? address : "";
    const size_t colon = text.find(':');
    const std::string host = text.substr(0, colon);
    int port = s_port;
    // "tool:6000" sets port 6000, while "tool", "tool:" and "tool:0" keep the current port.
    if (colon != std::string::npos && colon + 1 < text.size()) {
        char* end = nullptr;
        errno = 0;
        const long value = strtol(text.c_str() + colon + 1, &end, 10);
        if (errno || *end || value < 0 || value > 65535) {
            stage::logPrint(stage::LOG_ERROR, kTag, "console address %s: bad port", text.c_str());
            return false;
        }
        if (value != 0)
            port = static_cast<int>(value);
    }
    if (host.empty()) {
        stage::logPrint(stage::LOG_ERROR, kTag, "console address \"%s\": no host", text.c_str());
        return false;
    }
    // Host and port are stored together after both checks, so a refused address leaves the old
    // pair whole.
    s_host = host;
    s_port = port;
    return true;
}

std::string qnRestrictHost() {
    return s_host;
}

int qnRestrictPort() {
    return s_port;
}

bool qnRestrictOpenSock() {
    closeSocket(s_commandSocket);
    s_commandSocket = connectToTool();
    return s_commandSocket >= 0;
}

bool qnRestrictOpenSock2() {
    closeSocket(s_aliveSocket);
    s_aliveSocket = connectToTool();
    return s_aliveSocket >= 0;
}

void qnRestrictCloseSockets() {
    closeSocket(s_commandSocket);
    closeSocket(s_aliveSocket);
}

int qnRestrictRecvBuffer() {
    // Cleared before the socket check, so a failed read leaves an empty string and no earlier
    // command.
    memset(s_buffer, 0, sizeof s_buffer);
    if (s_commandSocket < 0)
        return -1;
    // The byte held back stays zero and ends the text. A result of 0 means the tool closed the
    // connection.
    return static_cast<int>(recv(s_commandSocket, s_buffer, sizeof s_buffer - 1, 0));
}

const char* qnRestrictBuffer() {
    return s_buffer;
}

bool qnRestrictCommandClosed() {
    char next;
    // MSG_PEEK leaves a waiting byte in place for the next read. Only a result of 0 means closed;
    // an open connection with nothing waiting gives -1.
    return s_commandSocket < 0 || recv(s_commandSocket, &next, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

int qnRestrictSendInfo(const char* data, size_t length) {
    if (s_aliveSocket < 0)
        return -1;
    // A tool that went away must not end the client through SIGPIPE.
    return static_cast<int>(send(s_aliveSocket, data, length, MSG_NOSIGNAL));
}

bool qnRestrictCheckAlive() {
    if (s_aliveSocket < 0)
        return false;
    char answer[kQnRestrictBufferSize];
    return recv(s_aliveSocket, answer, sizeof answer - 1, 0) >= 0;
}

bool qnRestrictValidSocket() {
    return s_commandSocket >= 0;
}
