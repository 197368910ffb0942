/*
 * Draws a node's picture as one textured quad with a shader program from the shared cache. An
 * effect goes through initWithProgram, which finds or builds its program; paint then validates the
 * config, makes the program current, loads the uniforms through the virtual configProgramUniform
 * and issues the draw call. The data of the node comes from the config passed in, and the one
 * thing held here is a retained program.
 */
#include "stage/scene/Canvas.h"

#include "stage/gl/DrawStats.h"
#include "stage/gl/GLError.h"
#include "stage/gl/GLProgram.h"
#include "stage/gl/GLStateCache.h"
#include "stage/gl/ShaderCache.h"
#include "stage/gl/Texture2D.h"
#include "stage/scene/CanvasConfig.h"

#include <string>

namespace stage {

namespace {
// The vertex position in units of the content width ("u_absolute") as v_posCoord.
const char* const kCanvasPositionVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
uniform mat4 CC_MVPMatrix;
uniform float u_absolute;
varying vec2 v_texCoord;
varying vec2 v_posCoord;
void main() {
    gl_Position = CC_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
    v_posCoord = a_position.xy / u_absolute;
}
)";
} // namespace

Canvas* Canvas::create() {
    return createAutoreleased<Canvas>([](Canvas* c) { return c->init(); });
}

Canvas::~Canvas() {
    releaseAndClear(m_pShaderProgram);
}

bool Canvas::init() {
    setShaderProgram(
        ShaderCache::sharedShaderCache()->programForKey(kShader_PositionTexture_uColor));
    return m_pShaderProgram != nullptr;
}

void Canvas::setShaderProgram(GLProgram* program) {
    assignRetained(m_pShaderProgram, program);
}

bool Canvas::initWithProgram(const char* key, Vertex vertex, const char* precision,
                             const char* fragmentBody) {
    // The qualified call keeps to the base version: a virtual one could lead back into the
    // override that called this method.
    if (!Canvas::init())
        return false;
    ShaderCache* cache = ShaderCache::sharedShaderCache();
    GLProgram* program = cache->programForKey(key);
    // The source is assembled only when the key is unknown, so two effects with different sources
    // need different keys.
    if (!program) {
        const bool position = vertex == Vertex::Position;
        // GLSL ES has no default float precision in fragment shaders, hence the guarded statement.
        // v_posCoord is declared just for the vertex shader that writes it.
        const std::string fragment = std::string("#ifdef GL_ES\nprecision ") + precision +
                                     " float;\n#endif\n"
                                     "varying vec2 v_texCoord;\n" +
                                     (position ? "varying vec2 v_posCoord;\n" : "") +
                                     "uniform sampler2D u_texture;\n"
                                     "uniform vec4 u_color;\n" +
                                     fragmentBody;
        // The position shader divides by u_absolute, which the base does not load: an effect
        // choosing it sets that uniform in its own configProgramUniform.
        program = cache->addProgram(position ? kCanvasPositionVert : kPositionTextureVertSource,
                                    fragment.c_str(),
                                    kVertexAttribFlag_Position | kVertexAttribFlag_TexCoords, key);
    }
    if (!program)
        return false;
    setShaderProgram(program);
    return true;
}

void Canvas::setUniform1i(const char* name, int value) {
    m_pShaderProgram->setUniformLocationWith1i(m_pShaderProgram->getUniformLocation(name), value);
}

void Canvas::setUniform1f(const char* name, float value) {
    m_pShaderProgram->setUniformLocationWith1f(m_pShaderProgram->getUniformLocation(name), value);
}

void Canvas::setUniform2f(const char* name, float a, float b) {
    m_pShaderProgram->setUniformLocationWith2f(m_pShaderProgram->getUniformLocation(name), a, b);
}

void Canvas::setUniform4f(const char* name, const float values[4]) {
    m_pShaderProgram->setUniformLocationWith4fv(m_pShaderProgram->getUniformLocation(name), values,
                                                1);
}

void Canvas::configProgramUniform(CanvasConfig* config) {
    float color[4];
    config->getExternalColorv(color);
    setUniform4f("u_color", color);
}

void Canvas::paint(CanvasConfig* config) {
    // updateValid also brings the quad up to date, so it has to run before the corners are read.
    if (!config || !m_pShaderProgram || !config->updateValid())
        return;
    Vertex3F vertices[4];
    Tex2F texCoords[4];
    config->getVertexTexCoords(vertices, texCoords);
    // Uniforms go to the current program, so use() comes before they are loaded.
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    configProgramUniform(config);
    // The pictures are premultiplied, whatever the node's own blend function.
    GLStateCache::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    GLStateCache::bindTexture2D(config->getTexture()->getName());
    GLStateCache::enableVertexAttribs(kVertexAttribFlag_Position | kVertexAttribFlag_TexCoords);
    glVertexAttribPointer(kVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(kVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
    // The strip makes two triangles, corners 0-1-2 and 1-2-3, from stack arrays that must live
    // until this call.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    checkGLError(__FILE__, "paint", __LINE__);
    addDrawCalls(1);
}

} // namespace stage
