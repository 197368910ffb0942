/*
 * Turns a texture region, an offset, flips and a rotation into the four corners and texture
 * coordinates of a quad. Setters raise the dirty flag when a value differs; updateValid, called
 * before the quad is read, fills in a missing content size and recomputes if the flag is up.
 * Before flips the corner order is lower left, lower right, upper left, upper right, as a triangle
 * strip needs. The reference-point methods work from the fields directly and need no update.
 */
#include "stage/scene/CanvasConfig.h"

#include "stage/gl/Texture2D.h"
#include "stage/scene/SceneHost.h"

#include <utility>

namespace stage {
namespace {
// Stands above storeIfChanged because the template's ordinary lookup finds just what is declared
// before it, and argument-dependent lookup does not search an unnamed namespace.
bool operator==(const Color4F& a, const Color4F& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool operator==(const Rect& a, const Rect& b) {
    return a.equals(b);
}

// Raises the flag but never lowers it, so several setters can share one recomputation.
template <typename T> void storeIfChanged(T& slot, const T& value, bool& dirty) {
    if (slot == value)
        return;
    slot = value;
    dirty = true;
}
} // namespace

void CanvasConfig::setTextureRect(const Rect& rect) {
    storeIfChanged(m_textureRect, rect, m_bDirty);
}

void CanvasConfig::setOffset(const Point& offset) {
    storeIfChanged(m_offset, offset, m_bDirty);
}

void CanvasConfig::setContentSize(const Size& size) {
    storeIfChanged(m_contentSize, size, m_bDirty);
}

void CanvasConfig::setRotated(bool rotated) {
    storeIfChanged(m_bRotated, rotated, m_bDirty);
}

void CanvasConfig::setFlipX(bool flip) {
    storeIfChanged(m_bFlipX, flip, m_bDirty);
}

void CanvasConfig::setFlipY(bool flip) {
    storeIfChanged(m_bFlipY, flip, m_bDirty);
}

void CanvasConfig::setExternalColor(const Color4F& color) {
    storeIfChanged(m_externalColor, color, m_bDirty);
}

bool CanvasConfig::initWithTexture(Texture2D* texture, const Size& contentSize, const Rect& rect,
                                   const Point& offset, bool rotated, bool flipX, bool flipY,
                                   const Color4F& color) {
    setTexture(texture);
    setContentSize(contentSize);
    setTextureRect(rect);
    setOffset(offset);
    setRotated(rotated);
    setFlipX(flipX);
    setFlipY(flipY);
    setExternalColor(color);
    return true;
}

Size CanvasConfig::getPixelSize() const {
    const Size t = m_pTexture ? m_pTexture->getContentSize() : Size();
    if (t.width <= 0 || t.height <= 0)
        return Size();
    // The height is negative because texture rows run downwards while node space runs upwards: 200
    // by 100 gives (0.005, -0.01).
    return Size(1.0f / t.width, -1.0f / t.height);
}

Point CanvasConfig::getVertexFromRefPoint(const Point& ref) const {
    return Point(m_contentSize.width * ref.x, m_contentSize.height * ref.y);
}

Point CanvasConfig::getTexFromRefPoint(const Point& ref) const {
    const Size t = m_pTexture ? m_pTexture->getContentSize() : Size();
    if (t.width <= 0 || t.height <= 0)
        return Point();
    // Example, unrotated: content 100 by 50, offset (10, 5), rect (20, 30, 80, 40), texture 200 by
    // 100. The point (0.5, 0.5) gives a = 40 and b = 20, hence (60 / 200, 50 / 100) = (0.3, 0.5).
    const float a = m_contentSize.width * ref.x - m_offset.x;
    const float b = m_contentSize.height * ref.y - m_offset.y;
    // In a rotated region the node's height runs along the texture's x and its width along the
    // texture's y.
    if (m_bRotated)
        return Point((m_textureRect.origin.x + b) / t.width,
                     (m_textureRect.origin.y + a) / t.height);
    return Point((m_textureRect.origin.x + a) / t.width,
                 (m_textureRect.origin.y + m_textureRect.size.height - b) / t.height);
}

void CanvasConfig::getVertexTexCoords(Vertex3F vertices[4], Tex2F texCoords[4]) const {
    for (int i = 0; i < 4; ++i) {
        vertices[i] = m_vertices[i];
        texCoords[i] = m_texCoords[i];
    }
}

void CanvasConfig::getExternalColorv(float color[4]) const {
    color[0] = m_externalColor.r;
    color[1] = m_externalColor.g;
    color[2] = m_externalColor.b;
    color[3] = m_externalColor.a;
}

bool CanvasConfig::updateValid() {
    if (!m_pTexture)
        return false;
    if (m_contentSize.width <= 0 || m_contentSize.height <= 0)
        setContentSize(SceneHost::current()->getWinSize());
    updateVertexTexCoords();
    return true;
}

void CanvasConfig::updateVertexTexCoords() {
    if (!m_bDirty)
        return;
    const Size t = m_pTexture ? m_pTexture->getContentSize() : Size();
    const float tw = t.width > 0 ? t.width : 1, th = t.height > 0 ? t.height : 1;
    const Rect& r = m_textureRect;
    // A rotated 80 by 40 picture takes up 40 by 80 in the texture, so the sides are exchanged for
    // the texture coordinates; the corners below keep the unrotated size.
    const Size s = m_bRotated ? Size(r.size.height, r.size.width) : r.size;
    const float left = r.origin.x / tw, right = (r.origin.x + s.width) / tw;
    const float top = r.origin.y / th, bottom = (r.origin.y + s.height) / th;
    if (m_bRotated) {
        m_texCoords[0] = {left, top};
        m_texCoords[1] = {left, bottom};
        m_texCoords[2] = {right, top};
        m_texCoords[3] = {right, bottom};
    } else {
        m_texCoords[0] = {left, bottom};
        m_texCoords[1] = {right, bottom};
        m_texCoords[2] = {left, top};
        m_texCoords[3] = {right, top};
    }
    // Flips move the corners, not the texture coordinates.
    float x0 = m_offset.x, x1 = m_offset.x + r.size.width;
    float y0 = m_offset.y, y1 = m_offset.y + r.size.height;
    if (m_bFlipX)
        std::swap(x0, x1);
    if (m_bFlipY)
        std::swap(y0, y1);
    m_vertices[0] = {x0, y0, 0};
    m_vertices[1] = {x1, y0, 0};
    m_vertices[2] = {x0, y1, 0};
    m_vertices[3] = {x1, y1, 0};
    m_bDirty = false;
}

} // namespace stage
