#include "stage/platform/LogOutput.h"

#include "stage/platform/Log.h"

#include <cstdio>

namespace stage {

void writePlatformLog(int priority, const char* tag, const std::string& message) {
    // One write per line so that lines of different threads do not interleave.
    std::string line;
    line.reserve(message.size() + 16);
    line += logPriorityLetter(priority);
    line += '/';
    line += tag;
    line += ": ";
    line += message;
    if (line.back() != '\n')
        line += '\n';
    fwrite(line.data(), 1, line.size(), stderr);
}

} // namespace stage
