#pragma once
// One client of the development server: reads its frames, answers 1009 with 1010, runs
// control commands and scenario rules, and writes with the output faults in force.
#include "DevFrame.h"
#include "DevOptions.h"
#include "DevScript.h"

#include <string>

namespace devserver {

class Connection {
public:
    Connection(int fd, const Options& options, const Scenario& scenario);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    int fd() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }

    // Reads what the client sent and answers it; afterwards the connection may be closed.
    void onReadable();
    void run(const Script& script);

private:
    void handle(const Frame& frame);
    void execute(const Command& command);
    void floodClass20(long long count);
    void stream(long long count, int length, int type);
    void repeatWithSequence(const std::string& frame, long long count);
    std::string pattern(int type, int length) const;
    // Gathers bytes while batching, else transmits them.
    void output(const std::string& bytes);
    // Transmits what was gathered.
    void flush();
    // Writes split into pieces when splitting, else at once.
    void transmit(const std::string& bytes);
    void writeAll(const char* data, size_t n);
    void close();
    void log(const char* format, ...) const __attribute__((format(printf, 2, 3)));

    int m_fd;
    const Options& m_options;
    const Scenario& m_scenario;
    FrameReader m_reader;
    size_t m_splitSize = 0;
    int m_splitPauseMillis = 0;
    bool m_batching = false;
    std::string m_batch;
};

} // namespace devserver
