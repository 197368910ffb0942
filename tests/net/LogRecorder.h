#pragma once
// Keeps every log line (priority, tag, text) written while it lives; lines come from
// any thread.
#include <mutex>
#include <string>
#include <vector>

struct LogLine {
    int priority;
    std::string tag;
    std::string text;
};

class LogRecorder {
public:
    LogRecorder();
    ~LogRecorder();
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    // Lines whose text equals text exactly.
    std::vector<LogLine> exactly(const std::string& text) const;
    // How many lines contain text.
    size_t count(const std::string& text) const;

private:
    mutable std::mutex m_mutex;
    std::vector<LogLine> m_lines;
};
