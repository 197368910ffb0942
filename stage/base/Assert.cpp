/*
 * Logs a failed check, shows it in a message box and ends the process. NDEBUG is undefined before
 * cassert is included, so assert() works in every build.
 */
#include "stage/base/Assert.h"

#include "stage/platform/Log.h"
#include "stage/platform/MessageBox.h"

#include <cstdio>
#include <cstdlib>

#undef NDEBUG
#include <cassert>

namespace stage {

void assertFailed(const char* file, const char* function, int line, const char* cause) {
    char text[1024];
    snprintf(text, sizeof text, "%s function:%s line:%d cause:%s", file, function, line,
             cause ? cause : "");
    logPrint(LOG_ERROR, "stage", "%s", text);
    messageBox(text, "Assert error");
    assert(!"Assert error");
    abort();
}

} // namespace stage
