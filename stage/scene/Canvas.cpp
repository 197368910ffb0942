#include "stage/scene/Canvas.h"

#include "stage/gl/DrawStats.h"
#include "stage/gl/GLError.h"
#include "stage/gl/GLProgram.h"
#include "stage/gl/GLStateCache.h"
#include "stage/gl/ShaderCache.h"
#include "stage/gl/Texture2D.h"
#include "stage/scene/CanvasConfig.h"

namespace stage {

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

GLProgram* Canvas::registeredProgram(const char* key, const char* vertexSource,
                                     const char* fragmentSource) {
    ShaderCache* cache = ShaderCache::sharedShaderCache();
    if (GLProgram* program = cache->programForKey(key))
        return program;
    return cache->addProgram(vertexSource, fragmentSource,
                             kVertexAttribFlag_Position | kVertexAttribFlag_TexCoords, key);
}

void Canvas::configProgramUniform(CanvasConfig* config) {
    float color[4];
    config->getExternalColorv(color);
    m_pShaderProgram->setUniformLocationWith4fv(m_pShaderProgram->getUniformLocation("u_color"),
                                                color, 1);
}

void Canvas::paint(CanvasConfig* config) {
    if (!config || !m_pShaderProgram || !config->updateValid())
        return;
    Vertex3F vertices[4];
    Tex2F texCoords[4];
    config->getVertexTexCoords(vertices, texCoords);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    configProgramUniform(config);
    // The pictures are premultiplied, whatever the node's own blend function.
    GLStateCache::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    GLStateCache::bindTexture2D(config->getTexture()->getName());
    GLStateCache::enableVertexAttribs(kVertexAttribFlag_Position | kVertexAttribFlag_TexCoords);
    glVertexAttribPointer(kVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(kVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    checkGLError(__FILE__, "paint", __LINE__);
    addDrawCalls(1);
}

} // namespace stage
