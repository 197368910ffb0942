#pragma once
// Whether GL may be used now: only while the application is in the foreground. The
// director registers how to tell; until then GL may always be used.
namespace stage {

using GLForegroundQuery = bool (*)();
void setGLForegroundQuery(GLForegroundQuery query);
bool isGLForeground();

} // namespace stage
