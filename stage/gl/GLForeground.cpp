/*
 * Keeps the registered query in an atomic pointer, so it may be set and read on different threads.
 */
#include "stage/gl/GLForeground.h"

#include <atomic>

namespace stage {
namespace {
std::atomic<GLForegroundQuery> g_query{nullptr};
} // namespace

void setGLForegroundQuery(GLForegroundQuery query) {
    g_query.store(query);
}

bool isGLForeground() {
    // Loaded once, so the null test and the call see the same pointer.
    GLForegroundQuery query = g_query.load();
    return !query || query();
}

} // namespace stage
