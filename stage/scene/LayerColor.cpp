/*
 * Draws a rectangle of one colour as a strip of four vertices. The create and init variants lead
 * to the three-argument initWithColor, which sets blending, colour, size and shader program. After
 * that, setContentSize keeps the vertices and updateColor keeps the vertex colours up to date, so
 * draw only hands the two arrays to GL.
 */
#include "stage/scene/LayerColor.h"

#include "stage/gl/DrawStats.h"
#include "stage/gl/GLError.h"
#include "stage/gl/GLProgram.h"
#include "stage/gl/GLStateCache.h"
#include "stage/gl/ShaderCache.h"
#include "stage/scene/SceneHost.h"

namespace stage {
LayerColor* LayerColor::create() {
    return createAutoreleased<LayerColor>([](LayerColor* l) { return l->init(); });
}

LayerColor* LayerColor::create(const Color4B& color) {
    return createAutoreleased<LayerColor>([&](LayerColor* l) { return l->initWithColor(color); });
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createAutoreleased<LayerColor>(
        [&](LayerColor* l) { return l->initWithColor(color, width, height); });
}

bool LayerColor::init() {
    return initWithColor(Color4B(0, 0, 0, 0));
}

bool LayerColor::initWithColor(const Color4B& color) {
    const Size size = SceneHost::current()->getWinSize();
    return initWithColor(color, size.width, size.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // Layer::init calls setContentSize with the window size, which reaches the override below. The
    // requested size must therefore be set after it.
    if (!Layer::init())
        return false;
    // Colours here are straight, not premultiplied.
    m_tBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    m_tColor = Color3B(color.r, color.g, color.b);
    m_cOpacity = color.a;
    updateColor();
    setContentSize(Size(width, height));
    setShaderProgram(ShaderCache::sharedShaderCache()->programForKey(kShader_PositionColor));
    return true;
}

void LayerColor::setColor(const Color3B& color) {
    m_tColor = color;
    updateColor();
}

void LayerColor::setOpacity(uint8_t opacity) {
    m_cOpacity = opacity;
    updateColor();
}

void LayerColor::updateColor() {
    const Color4F color(Color4B(m_tColor.r, m_tColor.g, m_tColor.b, m_cOpacity));
    // The strip would show a gradient if its corners differed, so the four get the same value.
    // They are floats because draw declares the attribute as GL_FLOAT.
    for (Color4F& c : m_squareColors)
        c = color;
}

void LayerColor::setContentSize(const Size& size) {
    // A strip joins corners 0-1-2 and 1-2-3, so this order fills the rectangle: 100 by 50 gives
    // (0,0), (100,0), (0,50), (100,50). The corners are written before the base call, which
    // returns early when the size is unchanged.
    m_squareVertices[0] = {0, 0};
    m_squareVertices[1] = {size.width, 0};
    m_squareVertices[2] = {0, size.height};
    m_squareVertices[3] = {size.width, size.height};
    Layer::setContentSize(size);
}

void LayerColor::changeWidth(float width) {
    setContentSize(Size(width, m_obContentSize.height));
}

void LayerColor::changeHeight(float height) {
    setContentSize(Size(m_obContentSize.width, height));
}

void LayerColor::changeWidthAndHeight(float width, float height) {
    setContentSize(Size(width, height));
}

void LayerColor::draw() {
    if (!m_pShaderProgram)
        return;
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    GLStateCache::enableVertexAttribs(kVertexAttribFlag_Position | kVertexAttribFlag_Color);
    // GL reads both arrays from this object's memory at glDrawArrays, which needs no buffer to be
    // bound to GL_ARRAY_BUFFER.
    glVertexAttribPointer(kVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, m_squareVertices);
    glVertexAttribPointer(kVertexAttrib_Color, 4, GL_FLOAT, GL_FALSE, 0, m_squareColors);
    GLStateCache::blendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    addDrawCalls(1);
    STAGE_CHECK_GL_ERROR();
}

} // namespace stage
