#include "stage/platform/LogOutput.h"

#include <android/log.h>

namespace stage {

// The engine's priorities are the Android log's own values.
static_assert(ANDROID_LOG_VERBOSE == 2 && ANDROID_LOG_ERROR == 6, "log priorities differ");

void writePlatformLog(int priority, const char* tag, const std::string& message) {
    __android_log_write(priority, tag, message.c_str());
}

} // namespace stage
