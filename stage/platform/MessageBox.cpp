/*
 * Shows a box through the installed handler, or logs it as an error when none is set; null texts
 * become empty strings.
 */
#include "stage/platform/MessageBox.h"

#include "stage/platform/Log.h"

#include <mutex>

namespace stage {
namespace {
std::mutex g_mutex;
MessageBoxHandler g_handler;
} // namespace

void messageBox(const char* message, const char* title) {
    MessageBoxHandler handler;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Copied so that the handler runs outside the lock and may itself open a box or install
        // another handler.
        handler = g_handler;
    }
    if (handler) {
        handler(message ? message : "", title ? title : "");
        return;
    }
    logPrint(LOG_ERROR, "MessageBox", "[%s] %s", title ? title : "", message ? message : "");
}

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard<std::mutex> lock(g_mutex);
    MessageBoxHandler previous = std::move(g_handler);
    g_handler = std::move(handler);
    return previous;
}

} // namespace stage
