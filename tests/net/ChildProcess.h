#pragma once
// A helper program started by a test (the development server, a local HTTP server): its
// first line of output names the port it listens on. Ended when the object dies.
#include <string>
#include <sys/types.h>
#include <vector>

class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& argv);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The number after the last ':' of the first line, -1 when the program gave none.
    int port() const { return m_port; }
    const std::string& firstLine() const { return m_firstLine; }

private:
    pid_t m_pid = -1;
    int m_output = -1;
    int m_port = -1;
    std::string m_firstLine;
};
