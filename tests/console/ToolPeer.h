#pragma once
// The developer's tool, played by a test on loopback: it accepts the client's command
// and keep-alive connections and, when asked, answers each ping; on each ping answered it
// carries out the next step given (bytes on the command connection, or leaving the
// pair). Its own thread; ended when the object dies.
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ToolPeer {
public:
    explicit ToolPeer(bool answersPings);
    ~ToolPeer();
    ToolPeer(const ToolPeer&) = delete;
    ToolPeer& operator=(const ToolPeer&) = delete;

    int port() const { return m_port; }
    std::string address() const { return "127.0.0.1:" + std::to_string(m_port); }

    // Sent on the command connection after the next ping answered.
    void send(const std::string& bytes);
    // Sent, then both connections closed, after the next ping answered.
    void sendAndLeave(const std::string& bytes);
    // How many command connections the client made so far.
    int connections() const { return m_connections.load(); }
    bool stepsDone() const;

private:
    struct Step {
        std::string bytes;
        bool leave;
    };
    void run();
    void closePair();

    bool m_bAnswers;
    int m_listen = -1;
    int m_port = -1;
    int m_command = -1, m_alive = -1;
    std::vector<int> m_unpaired;
    std::atomic<int> m_connections{0};
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::deque<Step> m_steps;
    std::thread m_thread;
};
