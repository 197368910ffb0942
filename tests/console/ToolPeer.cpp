/*
 * Runs a poll loop on its own thread that accepts the client's connections and lets each ping
 * trigger at most one queued step. Callers queue steps from their thread under m_mutex. The
 * accepted descriptors have no lock: the loop alone uses them until the destructor has joined the
 * thread. Losing either connection of a pair closes both, and the loop then waits for a new pair.
 */
#include "ToolPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

ToolPeer::ToolPeer(bool answersPings) : m_bAnswers(answersPings) {
    m_listen = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // Port 0 lets the system pick a free one, which getsockname reads back. If a call fails,
    // m_port stays -1.
    if (bind(m_listen, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        listen(m_listen, 16) == 0 &&
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { run(); });
}

ToolPeer::~ToolPeer() {
    // The loop sees the flag within about 10 ms, its poll timeout. Joining comes before the
    // closes, as the loop still uses the descriptors.
    m_stop = true;
    m_thread.join();
    closePair();
    for (int fd : m_unpaired)
        close(fd);
    close(m_listen);
}

void ToolPeer::send(const std::string& bytes) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_steps.push_back({bytes, false});
}

void ToolPeer::sendAndLeave(const std::string& bytes) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_steps.push_back({bytes, true});
}

bool ToolPeer::stepsDone() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_steps.empty();
}

void ToolPeer::closePair() {
    for (int* fd : {&m_command, &m_alive}) {
        if (*fd >= 0)
            close(*fd);
        *fd = -1;
    }
}

void ToolPeer::run() {
    while (!m_stop) {
        // poll ignores negative descriptors, so connections not yet made can stay in the list as
        // -1.
        pollfd watched[3] = {{m_listen, POLLIN, 0}, {m_alive, POLLIN, 0}, {m_command, POLLIN, 0}};
        if (poll(watched, 3, 10) <= 0)
            continue;
        if (watched[0].revents & POLLIN) {
            const int fd = accept(m_listen, nullptr, nullptr);
            if (!m_bAnswers) {
                // Never read from: the client's pings go unanswered.
                m_unpaired.push_back(fd);
                // Two connections make one pair, so the 1st, 3rd and 5th are counted.
                if (m_unpaired.size() % 2 == 1)
                    ++m_connections;
                continue;
            }
            // The client's pairs come command first, then keep-alive.
            if (m_command >= 0 && m_alive >= 0)
                closePair();
            if (m_command < 0) {
                m_command = fd;
                ++m_connections;
            } else {
                m_alive = fd;
            }
        }
        char data[4096];
        if (m_command >= 0 && (watched[2].revents & (POLLIN | POLLHUP)) &&
            recv(m_command, data, sizeof data, 0) <= 0) {
            closePair();
            continue;
        }
        if (m_alive < 0 || !(watched[1].revents & (POLLIN | POLLHUP)))
            continue;
        if (recv(m_alive, data, sizeof data, 0) <= 0) {
            closePair();
            continue;
        }
        ::send(m_alive, "k", 1, MSG_NOSIGNAL);
        Step step;
        {
            // The lock covers only taking the step, not the sending.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_steps.empty())
                continue;
            step = m_steps.front();
            m_steps.pop_front();
        }
        ::send(m_command, step.bytes.data(), step.bytes.size(), MSG_NOSIGNAL);
        if (step.leave)
            closePair();
    }
}
