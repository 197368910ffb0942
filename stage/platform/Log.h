#pragma once
// Log output of the platform: Android log priorities and tags. The desktop host
// prints "P/TAG: message" lines on standard error; tests may install a sink.
#include <functional>
#include <string>

namespace stage {

enum LogPriority {
    LOG_VERBOSE = 2,
    LOG_DEBUG = 3,
    LOG_INFO = 4,
    LOG_WARN = 5,
    LOG_ERROR = 6,
};

// Writes one formatted line with the given priority and tag.
void logPrint(int priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// The engine's own log function: debug priority, tag "stage".
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Receives every line (priority, tag, message). Returns the previous sink.
// An empty sink restores the default output on standard error.
using LogSink =
    std::function<void(int priority, const std::string& tag, const std::string& message)>;
LogSink setLogSink(LogSink sink);

// The letter printed for a priority ("V", "D", "I", "W", "E").
char logPriorityLetter(int priority);

} // namespace stage
