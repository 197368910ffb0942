#include "stage/gl/GLError.h"

#include "stage/platform/Log.h"

#include <GLES2/gl2.h>

namespace stage {

bool checkGLError(const char* file, const char* function, int line) {
    bool any = false;
    // A lost context keeps answering GL_CONTEXT_LOST-like errors; a bound keeps it finite.
    for (int i = 0; i < 16; ++i) {
        GLenum error = glGetError();
        if (error == GL_NO_ERROR)
            break;
        logPrint(LOG_ERROR, "stage", "OpenGL error 0x%04X in %s %s %d\n", error, file, function,
                 line);
        any = true;
    }
    return any;
}

} // namespace stage
