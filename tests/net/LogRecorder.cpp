/*
 * Collects log lines through a sink that is installed for the object's lifetime; one mutex guards
 * the list for the sink and both queries.
 */
#include "LogRecorder.h"

#include "stage/platform/Log.h"

LogRecorder::LogRecorder() {
    // The sink holds this object's address, so the object must stay in place until the destructor
    // removes the sink.
    stage::setLogSink([this](int priority, const std::string& tag, const std::string& text) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(LogLine{priority, tag, text});
    });
}

LogRecorder::~LogRecorder() {
    stage::setLogSink(nullptr);
}

std::vector<LogLine> LogRecorder::exactly(const std::string& text) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<LogLine> found;
    for (const LogLine& line : m_lines)
        if (line.text == text)
            found.push_back(line);
    return found;
}

size_t LogRecorder::count(const std::string& text) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t n = 0;
    // Counts lines, not occurrences: a line containing the text twice adds one.
    for (const LogLine& line : m_lines)
        if (line.text.find(text) != std::string::npos)
            ++n;
    return n;
}
