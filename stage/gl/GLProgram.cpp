/*
 * Compiles two shaders, links them into a program and sets its uniforms. Both initWithSource() and
 * reload() go through build(), which ends in updateUniforms() to find the standard uniforms;
 * drawing code then calls use() and setUniformsForBuiltins() before its draw. The current program
 * is changed through GLStateCache, so after a context loss that cache has to be invalidated before
 * reload(): a new program may get the old one's name, and use() would then be skipped.
 */
#include "stage/gl/GLProgram.h"

#include "stage/base/Assert.h"
#include "stage/gl/GLForeground.h"
#include "stage/gl/GLStateCache.h"
#include "stage/gl/MatrixStack.h"
#include "stage/platform/Log.h"

#include <vector>

namespace stage {

const char* const kAttributeNamePosition = "a_position";
const char* const kAttributeNameColor = "a_color";
const char* const kAttributeNameTexCoord = "a_texCoord";
const char* const kAttributeNameOffset = "a_offset";
const char* const kUniformMVPMatrix = "CC_MVPMatrix";
const char* const kUniformSampler = "CC_Texture0";

namespace {
const char* const kTag = "GLProgram";

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating NUL, so 1 also means an empty log.
    if (length <= 1)
        return std::string();
    std::vector<char> text(static_cast<size_t>(length));
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    return std::string(text.data());
}
} // namespace

GLProgram* GLProgram::createWithSource(const char* vertexSource, const char* fragmentSource,
                                       unsigned int attribMask) {
    return createAutoreleased<GLProgram>(
        [&](GLProgram* p) { return p->initWithSource(vertexSource, fragmentSource, attribMask); });
}

GLProgram::GLProgram() = default;

GLProgram::~GLProgram() {
    if (m_uProgram)
        GLStateCache::deleteProgram(m_uProgram);
}

bool GLProgram::initWithSource(const char* vertexSource, const char* fragmentSource,
                               unsigned int attribMask) {
    STAGE_ASSERT(vertexSource && fragmentSource, "shader source cannot be NULL!");
    // A second init replaces a live program, so the old one is deleted here. reload() does not
    // delete, because its old name went with the lost context and may by now belong to another
    // program.
    if (m_uProgram) {
        GLStateCache::deleteProgram(m_uProgram);
        reset();
    }
    m_vertexSource = vertexSource;
    m_fragmentSource = fragmentSource;
    m_uAttribMask = attribMask;
    return build();
}

bool GLProgram::reload() {
    reset();
    return build();
}

// Locations belong to one linked program and are dropped with it; -1 makes the uniform setters do
// nothing until the next successful build.
void GLProgram::reset() {
    m_uProgram = 0;
    m_mvpLocation = -1;
    m_samplerLocation = -1;
    m_uniformLocations.clear();
}

GLuint GLProgram::compile(GLenum type, const std::string& source) {
    GLuint shader = glCreateShader(type);
    if (!shader)
        return 0;
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    const std::string log = infoLog(shader, false);
    // Kept on success too, since a shader that compiles can still produce warnings.
    if (!log.empty())
        m_buildLog += log;
    if (ok != GL_TRUE) {
        logPrint(LOG_ERROR, kTag, "%s shader failed to compile: %s",
                 type == GL_VERTEX_SHADER ? "vertex" : "fragment", log.c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

bool GLProgram::build() {
    m_buildLog.clear();
    GLuint vertex = compile(GL_VERTEX_SHADER, m_vertexSource);
    // The fragment shader is not tried after a vertex failure, so the build log then holds the
    // vertex messages only. When just the fragment shader fails, the vertex shader is deleted
    // below.
    GLuint fragment = vertex ? compile(GL_FRAGMENT_SHADER, m_fragmentSource) : 0;
    if (!vertex || !fragment) {
        if (vertex)
            glDeleteShader(vertex);
        return false;
    }
    m_uProgram = glCreateProgram();
    glAttachShader(m_uProgram, vertex);
    glAttachShader(m_uProgram, fragment);
    static const char* const names[kVertexAttrib_MAX] = {
        kAttributeNamePosition, kAttributeNameColor, kAttributeNameTexCoord, kAttributeNameOffset};
    // Bindings take effect at link time, so they must come before glLinkProgram. The fixed indices
    // let the same vertex setup serve different programs. A mask of 5 (position and texture
    // coordinates) binds indices 0 and 2.
    for (GLuint i = 0; i < kVertexAttrib_MAX; ++i)
        if (m_uAttribMask & (1u << i))
            glBindAttribLocation(m_uProgram, i, names[i]);
    glLinkProgram(m_uProgram);
    // The program keeps what it needs; the shader objects can go.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(m_uProgram, GL_LINK_STATUS, &ok);
    const std::string log = infoLog(m_uProgram, true);
    if (!log.empty())
        m_buildLog += log;
    if (ok != GL_TRUE) {
        logPrint(LOG_ERROR, kTag, "program failed to link: %s", log.c_str());
        GLStateCache::deleteProgram(m_uProgram);
        // Zero keeps the destructor and a later init from deleting the same name again.
        m_uProgram = 0;
        return false;
    }
    updateUniforms();
    return true;
}

void GLProgram::updateUniforms() {
    m_mvpLocation = glGetUniformLocation(m_uProgram, kUniformMVPMatrix);
    m_samplerLocation = glGetUniformLocation(m_uProgram, kUniformSampler);
    // The sampler's value stays with the program, so setting it once per link is enough.
    // glUniform1i writes to the program in use, so building a program with a sampler also makes it
    // current.
    if (m_samplerLocation >= 0) {
        use();
        glUniform1i(m_samplerLocation, 0);
    }
}

void GLProgram::use() {
    GLStateCache::useProgram(m_uProgram);
}

void GLProgram::setUniformsForBuiltins() {
    // The location is -1 when the shaders do not use the matrix or the program is not built.
    if (m_mvpLocation < 0)
        return;
    const Mat4 mvp = MatrixStack::shared()->mvp();
    setUniformLocationWithMatrix4fv(m_mvpLocation, mvp.m, 1);
}

GLint GLProgram::getUniformLocation(const char* name) {
    STAGE_ASSERT(isGLForeground(), "accessed by foreground only!");
    STAGE_ASSERT(name != nullptr, "name cannot be NULL!");
    auto it = m_uniformLocations.find(name);
    if (it != m_uniformLocations.end())
        return it->second;
    const GLint location = glGetUniformLocation(m_uProgram, name);
    // A uniform the program lacks is not remembered: it is asked for again next time.
    if (location >= 0)
        m_uniformLocations.emplace(name, location);
    return location;
}

// This and the setters below ignore a location of -1, so callers need no check for a uniform the
// program lacks. They call use() first because glUniform* writes to whichever program is current.
void GLProgram::setUniformLocationWith1i(GLint location, GLint value) {
    if (location < 0)
        return;
    use();
    glUniform1i(location, value);
}

void GLProgram::setUniformLocationWith1f(GLint location, GLfloat value) {
    if (location < 0)
        return;
    use();
    glUniform1f(location, value);
}

void GLProgram::setUniformLocationWith2f(GLint location, GLfloat a, GLfloat b) {
    if (location < 0)
        return;
    use();
    glUniform2f(location, a, b);
}

void GLProgram::setUniformLocationWith4f(GLint location, GLfloat a, GLfloat b, GLfloat c,
                                         GLfloat d) {
    if (location < 0)
        return;
    use();
    glUniform4f(location, a, b, c, d);
}

void GLProgram::setUniformLocationWith4fv(GLint location, const GLfloat* values,
                                          unsigned int count) {
    if (location < 0)
        return;
    use();
    glUniform4fv(location, static_cast<GLsizei>(count), values);
}

void GLProgram::setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrices,
                                                unsigned int count) {
    if (location < 0)
        return;
    use();
    // GLES 2 requires GL_FALSE here, as it cannot transpose: the matrices must already be
    // column-major, as Mat4 is, with 16 floats each.
    glUniformMatrix4fv(location, static_cast<GLsizei>(count), GL_FALSE, matrices);
}

} // namespace stage
