/*
 * Compares each requested state with a shadow copy and calls GL when they differ. There is one
 * shadow for the process, so it describes a single context and holds only while this state is
 * changed through these functions. Deletions and invalidateStateCache() set entries back to
 * unknown, so that the next request reaches GL.
 */
#include "stage/gl/GLStateCache.h"

#include "stage/gl/GLProgram.h"

namespace stage {
namespace {

// Shadow values; "unknown" forces the next call through to GL.
constexpr GLuint kUnknown = 0xFFFFFFFFu;

struct State {
    GLuint program = kUnknown;
    GLuint activeUnit = kUnknown;
    GLuint textures[GLStateCache::kMaxTextureUnits];
    GLenum blendSrc = kUnknown;
    GLenum blendDst = kUnknown;
    unsigned int attribs = 0;
    // While false, attribs is no evidence of what GL has enabled, so the next
    // enableVertexAttribs() sets all four.
    bool attribsKnown = false;

    State() {
        for (GLuint& t : textures)
            t = kUnknown;
    }
};

State& state() {
    static State s;
    return s;
}

} // namespace

void GLStateCache::useProgram(GLuint program) {
    State& s = state();
    if (s.program == program)
        return;
    s.program = program;
    glUseProgram(program);
}

void GLStateCache::deleteProgram(GLuint program) {
    State& s = state();
    // GL keeps a deleted program alive while it is in use; unknown makes the next useProgram()
    // reach GL and replace it.
    if (s.program == program)
        s.program = kUnknown;
    glDeleteProgram(program);
}

void GLStateCache::bindTexture2D(GLuint texture) {
    bindTexture2DN(0, texture);
}

void GLStateCache::bindTexture2DN(GLuint unit, GLuint texture) {
    State& s = state();
    // Units past the shadow array are bound every time, but the active unit is still recorded for
    // the next call to compare with.
    if (unit >= static_cast<GLuint>(kMaxTextureUnits)) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, texture);
        s.activeUnit = unit;
        return;
    }
    if (s.textures[unit] == texture)
        return;
    s.textures[unit] = texture;
    if (s.activeUnit != unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        s.activeUnit = unit;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
}

void GLStateCache::deleteTexture(GLuint texture) {
    State& s = state();
    // GL may hand out the freed name again, and a leftover entry would then suppress the new
    // texture's first bind.
    for (GLuint& t : s.textures)
        if (t == texture)
            t = kUnknown;
    glDeleteTextures(1, &texture);
}

void GLStateCache::blendFunc(GLenum sfactor, GLenum dfactor) {
    State& s = state();
    if (s.blendSrc == sfactor && s.blendDst == dfactor)
        return;
    s.blendSrc = sfactor;
    s.blendDst = dfactor;
    // Source times one plus destination times zero is a plain overwrite, so blending is turned off
    // and the factors need not be sent.
    if (sfactor == GL_ONE && dfactor == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(sfactor, dfactor);
    }
}

void GLStateCache::enableVertexAttribs(unsigned int flags) {
    State& s = state();
    for (GLuint i = 0; i < kVertexAttrib_MAX; ++i) {
        const unsigned int bit = 1u << i;
        const bool want = (flags & bit) != 0;
        // Going from mask 3 to mask 5 leaves attributes 0 and 3 alone, disables 1 and enables 2.
        if (s.attribsKnown && want == ((s.attribs & bit) != 0))
            continue;
        if (want)
            glEnableVertexAttribArray(i);
        else
            glDisableVertexAttribArray(i);
    }
    s.attribs = flags;
    s.attribsKnown = true;
}

void GLStateCache::invalidateStateCache() {
    state() = State();
}

GLuint GLStateCache::currentProgram() {
    GLuint p = state().program;
    return p == kUnknown ? 0 : p;
}

GLuint GLStateCache::boundTexture(GLuint unit) {
    if (unit >= static_cast<GLuint>(kMaxTextureUnits))
        return 0;
    GLuint t = state().textures[unit];
    return t == kUnknown ? 0 : t;
}

} // namespace stage
