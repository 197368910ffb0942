/*
 * Writes colours, positions and texture coordinates straight into a quad owned by someone else.
 * The three setters touch separate vertex fields, so they can be called in any order, and none
 * checks the pointer, which create requires to be non-null.
 */
#include "label_nodes/Quad.h"

namespace stage {

Quad* Quad::create(V3F_C4B_T2F_C4F_Quad* quad) {
    return createAutoreleased<Quad>([quad](Quad* q) {
        q->m_quad = quad;
        return quad != nullptr;
    });
}

void Quad::setColor(const Color3B& colour, uint8_t opacity) {
    const Color4B c(colour.r, colour.g, colour.b, opacity);
    m_quad->tl.colors = m_quad->bl.colors = m_quad->tr.colors = m_quad->br.colors = c;
}

void Quad::setVertexRect(const Rect& rect) {
    const float minX = rect.getMinX(), maxX = rect.getMaxX(), minY = rect.getMinY(),
                maxY = rect.getMaxY();
    m_quad->tl.vertices = {minX, maxY, 0};
    m_quad->tr.vertices = {maxX, maxY, 0};
    m_quad->bl.vertices = {minX, minY, 0};
    m_quad->br.vertices = {maxX, minY, 0};
}

void Quad::setTextureRect(const Rect& rect, const Size& textureSize) {
    const float left = rect.getMinX() / textureSize.width,
                right = rect.getMaxX() / textureSize.width;
    // Rows count downwards, so the top edge comes from minY: y 32 and height 16 in a 64-pixel
    // texture give 0.5 and 0.75.
    const float top = rect.getMinY() / textureSize.height,
                bottom = rect.getMaxY() / textureSize.height;
    m_quad->tl.texCoords = {left, top};
    m_quad->tr.texCoords = {right, top};
    m_quad->bl.texCoords = {left, bottom};
    m_quad->br.texCoords = {right, bottom};
}

} // namespace stage
