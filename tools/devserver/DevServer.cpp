/*
 * Accepts clients on one listening socket and serves them from a single thread with poll. listen()
 * must succeed before serve(), which uses the socket left in m_listener. Each round of serve()
 * rebuilds the poll set from the client list, lets connections with events read, drops the closed
 * ones and then accepts at most one new client.
 */
#include "DevServer.h"

#include "DevConnection.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <list>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace devserver {

int Server::listen() {
    m_listener = socket(AF_INET, SOCK_STREAM, 0);
    if (m_listener < 0) {
        std::perror("qn_devserver: socket");
        return -1;
    }
    const int on = 1;
    // Allows a restart on the same port while old connections still linger in TIME_WAIT.
    setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address;
    std::memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(m_options.port));
    if (inet_pton(AF_INET, m_options.host.c_str(), &address.sin_addr) != 1) {
        std::fprintf(stderr, "qn_devserver: bad host %s\n", m_options.host.c_str());
        return -1;
    }
    if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) < 0 ||
        ::listen(m_listener, 8) < 0) {
        std::perror("qn_devserver: bind");
        return -1;
    }
    // With port 0 the system picks the port during bind, so the real one is read back from the
    // socket.
    socklen_t length = sizeof(address);
    getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

void Server::serve() {
    std::list<Connection> clients;
    std::vector<pollfd> fds;
    for (;;) {
        fds.assign(1, pollfd{m_listener, POLLIN, 0});
        for (const Connection& client : clients)
            fds.push_back(pollfd{client.fd(), POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            std::perror("qn_devserver: poll");
            return;
        }
        // fds[i] belongs to client i - 1 because the set was built in list order. The list must
        // not change during this loop, so closed clients are removed only after it.
        auto it = clients.begin();
        for (size_t i = 1; i < fds.size(); ++i, ++it) {
            // Hang-ups and errors are passed on as well as input; left alone, they would make poll
            // return at once every round.
            if (fds[i].revents)
                it->onReadable();
        }
        clients.remove_if([](const Connection& client) { return !client.isOpen(); });
        if (fds[0].revents & POLLIN) {
            const int fd = accept(m_listener, nullptr, nullptr);
            if (fd < 0)
                continue;
            const int on = 1;
            // Small writes (split faults, answers) must leave at once.
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
            if (!m_options.quiet)
                std::fprintf(stderr, "qn_devserver: client connected\n");
            clients.emplace_back(fd, m_options, m_scenario);
        }
    }
}

} // namespace devserver
