/*
 * Formats a message and passes it to the installed sink or, when there is none, to the platform's
 * output. Both logging functions end in emit, which picks the destination under the mutex that
 * setLogSink takes to exchange it. A sink is therefore not replaced while it runs.
 */
#include "stage/platform/Log.h"

#include "stage/base/StringFormat.h"
#include "stage/platform/LogOutput.h"

#include <cstdarg>
#include <mutex>

namespace stage {
namespace {

// A local static is built on first use, so logging also works from static initialisers of other
// files.
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

void emit(int priority, const char* tag, const char* format, va_list args) {
    std::string message = formatV(format, args);
    // Held during the sink call too: the mutex is not recursive, so a sink must not log or call
    // setLogSink.
    std::lock_guard<std::mutex> lock(sinkMutex());
    LogSink& sink = currentSink();
    if (sink) {
        sink(priority, tag ? tag : "", message);
        return;
    }
    writePlatformLog(priority, tag ? tag : "", message);
}

} // namespace

char logPriorityLetter(int priority) {
    switch (priority) {
    case LOG_VERBOSE:
        return 'V';
    case LOG_DEBUG:
        return 'D';
    case LOG_INFO:
        return 'I';
    case LOG_WARN:
        return 'W';
    case LOG_ERROR:
        return 'E';
    default:
        return 'D';
    }
}

void logPrint(int priority, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(priority, tag, format, args);
    va_end(args);
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(LOG_DEBUG, "stage", format, args);
    va_end(args);
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

} // namespace stage
