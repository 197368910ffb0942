#pragma once
// Graphics errors after a draw are logged and drawing goes on.
namespace stage {

// Logs "OpenGL error 0x%04X in %s %s %d\n" for every pending GL error; returns whether
// there was one.
bool checkGLError(const char* file, const char* function, int line);

} // namespace stage

#define STAGE_CHECK_GL_ERROR() ::stage::checkGLError(__FILE__, __func__, __LINE__)
