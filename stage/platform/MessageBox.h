#pragma once
// A modal message box of the platform. On Android it is the Java dialog; the desktop
// host has no dialogs and writes the box to the log with tag "MessageBox". Tests can
// observe boxes through a handler.
#include <functional>
#include <string>

namespace stage {

void messageBox(const char* message, const char* title);

using MessageBoxHandler = std::function<void(const std::string& message, const std::string& title)>;
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);

} // namespace stage
