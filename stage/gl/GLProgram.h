#pragma once
// A linked GLSL ES program built from source text. It remembers its sources and
// attribute mask so that it can be rebuilt after the GL context was lost, and caches
// uniform locations by name.
#include "stage/base/Ref.h"

#include <GLES2/gl2.h>
#include <map>
#include <string>

namespace stage {

// Attribute bits of a program's mask and the fixed index each attribute is bound to.
enum VertexAttribFlag : unsigned int {
    kVertexAttribFlag_None = 0,
    kVertexAttribFlag_Position = 1 << 0,
    kVertexAttribFlag_Color = 1 << 1,
    kVertexAttribFlag_TexCoords = 1 << 2,
    kVertexAttribFlag_Offset = 1 << 3,
    kVertexAttribFlag_PosColorTex =
        kVertexAttribFlag_Position | kVertexAttribFlag_Color | kVertexAttribFlag_TexCoords,
};

enum VertexAttrib : GLuint {
    kVertexAttrib_Position = 0,
    kVertexAttrib_Color = 1,
    kVertexAttrib_TexCoords = 2,
    kVertexAttrib_Offset = 3,
    kVertexAttrib_MAX = 4,
};

// Names of the attributes, by index.
extern const char* const kAttributeNamePosition; // "a_position"
extern const char* const kAttributeNameColor;    // "a_color"
extern const char* const kAttributeNameTexCoord; // "a_texCoord"
extern const char* const kAttributeNameOffset;   // "a_offset"
// Standard uniforms every program may declare.
extern const char* const kUniformMVPMatrix; // "CC_MVPMatrix"
extern const char* const kUniformSampler;   // "CC_Texture0"

class GLProgram : public Ref {
public:
    // Builds a program; null (with a log line) when it does not compile or link.
    static GLProgram* createWithSource(const char* vertexSource, const char* fragmentSource,
                                       unsigned int attribMask);
    GLProgram();
    ~GLProgram() override;

    // Stores the sources and mask and builds the program from them.
    bool initWithSource(const char* vertexSource, const char* fragmentSource,
                        unsigned int attribMask);
    // Builds again from the stored sources, after the context that held the old program
    // is gone (its names are forgotten, not deleted).
    bool reload();
    // Forgets the GL program and the uniform cache without touching GL.
    void reset();

    // Makes the program current (through the GL state cache).
    void use();
    // Loads "CC_MVPMatrix" from the matrix stacks and points "CC_Texture0" at unit 0.
    void setUniformsForBuiltins();

    // Location of a uniform; cached once GL has found it (a missing uniform is asked
    // again next time). Only in the foreground, and the name must not be null.
    GLint getUniformLocation(const char* name);
    GLint getMVPMatrixLocation() const { return m_mvpLocation; }
    GLint getSamplerLocation() const { return m_samplerLocation; }

    void setUniformLocationWith1i(GLint location, GLint value);
    void setUniformLocationWith1f(GLint location, GLfloat value);
    void setUniformLocationWith2f(GLint location, GLfloat a, GLfloat b);
    void setUniformLocationWith4f(GLint location, GLfloat a, GLfloat b, GLfloat c, GLfloat d);
    void setUniformLocationWith4fv(GLint location, const GLfloat* values, unsigned int count);
    void setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrices,
                                         unsigned int count);

    GLuint getProgram() const { return m_uProgram; }
    unsigned int getAttribMask() const { return m_uAttribMask; }
    // The compiler's and linker's messages of the last build.
    const std::string& getBuildLog() const { return m_buildLog; }

private:
    bool build();
    GLuint compile(GLenum type, const std::string& source);
    void updateUniforms();

    GLuint m_uProgram = 0;
    unsigned int m_uAttribMask = 0;
    std::string m_vertexSource;
    std::string m_fragmentSource;
    std::string m_buildLog;
    GLint m_mvpLocation = -1;
    GLint m_samplerLocation = -1;
    std::map<std::string, GLint> m_uniformLocations;
};

} // namespace stage
