#pragma once
// Where a log line goes when no sink is installed; each platform writes it its own way.
#include <string>

namespace stage {

void writePlatformLog(int priority, const char* tag, const std::string& message);

} // namespace stage
