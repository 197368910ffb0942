#pragma once
// Shadow of the GL state that drawing changes most: the program in use, the texture
// bound to each unit, the blend function and the enabled vertex attributes. Calls that
// would not change the state are not sent to GL. invalidateStateCache() forgets the
// shadow (after a context loss, or when other code touched GL directly).
#include <GLES2/gl2.h>

namespace stage {

class GLStateCache {
public:
    static constexpr int kMaxTextureUnits = 16;

    static void useProgram(GLuint program);
    // Deletes a program, forgetting it if it is the one in use.
    static void deleteProgram(GLuint program);
    // Binds a 2D texture on unit 0 / on the given unit.
    static void bindTexture2D(GLuint texture);
    static void bindTexture2DN(GLuint unit, GLuint texture);
    // Deletes a texture, forgetting every unit it is bound to.
    static void deleteTexture(GLuint texture);
    // Blending is disabled for (GL_ONE, GL_ZERO) and enabled otherwise.
    static void blendFunc(GLenum sfactor, GLenum dfactor);
    // Enables exactly the attributes of the mask (VertexAttribFlag bits).
    static void enableVertexAttribs(unsigned int flags);
    static void invalidateStateCache();

    static GLuint currentProgram();
    static GLuint boundTexture(GLuint unit);

private:
    GLStateCache() = delete;
};

} // namespace stage
