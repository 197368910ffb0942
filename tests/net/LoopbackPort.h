#pragma once
// Ports on 127.0.0.1 for connections that must not succeed.

// A port where nothing listens (it was free a moment ago): a connect is refused.
int unusedLoopbackPort();

// A port whose listener never answers a new connect: its accept queue is filled and never
// drained, so the system drops every further handshake without a reply, as a server
// behind a black hole does.
class SilentLoopbackPort {
public:
    SilentLoopbackPort();
    ~SilentLoopbackPort();
    SilentLoopbackPort(const SilentLoopbackPort&) = delete;
    SilentLoopbackPort& operator=(const SilentLoopbackPort&) = delete;

    int port() const { return m_port; }

private:
    int m_listener = -1;
    int m_filler = -1;
    int m_port = 0;
};
