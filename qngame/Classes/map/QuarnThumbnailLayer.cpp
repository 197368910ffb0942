/*
 * Draws the minimap and converts between map and minimap coordinates. Positions are multiplied by
 * the scale when they are handed in and stored that way, so setInfo must come before walk points,
 * rectangles or nodes are added; a later scale change does not touch them. setShowRect likewise
 * comes before setLenCentre, which uses its size. Scrolling moves the parent node and leaves the
 * stored data alone. Rectangle changes only set a dirty flag, and the next draw rebuilds the
 * vertices.
 */
#include "map/QuarnThumbnailLayer.h"

#include "stage/base/Assert.h"
#include "stage/gl/DrawPrimitives.h"
#include "stage/gl/DrawStats.h"
#include "stage/gl/GLProgram.h"
#include "stage/gl/GLStateCache.h"
#include "stage/gl/ShaderCache.h"

#include <algorithm>
#include <cmath>

using stage::Point;

namespace {
// 16-bit indices reach 65536 vertices: rectangles are drawn in chunks of this many.
constexpr size_t kRectsPerDraw = 65536 / 4;

} // namespace

QuarnThumbnailLayer* QuarnThumbnailLayer::create() {
    return stage::createNode<QuarnThumbnailLayer>();
}

bool QuarnThumbnailLayer::init() {
    if (!Layer::init())
        return false;
    setShaderProgram(
        stage::ShaderCache::sharedShaderCache()->programForKey(stage::kShader_PositionColor));
    // These reservations match the initial values of m_walkCapacity and m_rectCapacity, which the
    // add methods compare with the sizes.
    m_walkX.reserve(kWalkStep);
    m_walkY.reserve(kWalkStep);
    m_rects.reserve(kRectStep);
    return true;
}

float QuarnThumbnailLayer::setInfo(float scale, float realWidth, float realHeight, float edgeUp,
                                   float edgeDown, float edgeLeft, float edgeRight) {
    (void)realWidth;
    (void)realHeight;
    m_fScale = scale;
    m_fEdgeUp = edgeUp * scale;
    m_fEdgeDown = edgeDown * scale;
    m_fEdgeLeft = edgeLeft * scale;
    m_fEdgeRight = edgeRight * scale;
    return m_fEdgeRight;
}

void QuarnThumbnailLayer::setShowRect(float x, float y, float width, float height) {
    m_fViewX = x;
    m_fViewY = y;
    m_fViewWidth = width;
    m_fViewHeight = height;
    // The size is remembered even without a container, so setLenCentre can already clamp with it.
    // The scroll position is not recomputed here.
    if (stage::Node* c = container()) {
        c->setPosition(x, y);
        c->setContentSize(stage::Size(width, height));
    }
}

void QuarnThumbnailLayer::setLenCentre(float x, float y) {
    const float w = m_fViewWidth, h = m_fViewHeight;
    // Works on the viewport's left edge, then derives the centre from it. With edges 0 and 400 and
    // a width of 100, x = 30 gives -20, is raised to 0 and the centre becomes 50; x = 390 gives
    // 340, is cut to 300 and the centre becomes 350.
    float left = std::trunc(x - w / 2);
    if (left < m_fEdgeLeft)
        left = m_fEdgeLeft;
    else if (left > m_fEdgeRight - w)
        left = std::trunc(m_fEdgeRight - w);
    // The same for the vertical axis, where the down edge is the smaller value and the up edge the
    // larger.
    float bottom = std::trunc(y - h / 2);
    if (bottom < m_fEdgeDown)
        bottom = m_fEdgeDown;
    else if (bottom > m_fEdgeUp - h)
        bottom = m_fEdgeUp - h;
    // The clamped centre is stored, not the requested one, so move continues from what is visible
    // and a drag past an edge does not build up a hidden distance.
    m_fLensX = left + w / 2;
    m_fLensY = bottom + h / 2;
    // The content moves opposite to the view: showing what starts at 300 means placing the scroll
    // layer at -300.
    if (stage::Node* scroll = scrollLayer())
        scroll->setPosition(-left, -bottom);
}

void QuarnThumbnailLayer::move(float dx, float dy) {
    // A drag to the right brings content from the left into view, so the centre moves against the
    // drag.
    setLenCentre(m_fLensX - dx, m_fLensY - dy);
}

Point QuarnThumbnailLayer::thumbnailCoorToMapCoor(const Point& point) const {
    const Point scroll = scrollLayer() ? scrollLayer()->getPosition() : Point();
    // Undoes the scroll first and the scale second. With scroll -100 and scale 0.5, point 20
    // becomes (20 + 100) / 0.5 = 240. The scale must not be 0.
    return Point((point.x - scroll.x) / m_fScale, (point.y - scroll.y) / m_fScale);
}

void QuarnThumbnailLayer::thumbnailSetPosition(stage::Node* node, float x, float y) const {
    if (node)
        node->setPosition(x * m_fScale, y * m_fScale);
}

void QuarnThumbnailLayer::addNode(stage::Node* node, bool scaleNode, int order) {
    if (!node)
        return;
    // The node's current position is taken as a map point and overwritten with the scaled one, so
    // adding the same node again without resetting it would scale it twice. Later moves belong in
    // thumbnailSetPosition, which takes map points.
    const Point p = node->getPosition();
    node->setPosition(p.x * m_fScale, p.y * m_fScale);
    if (scaleNode)
        node->setScale(m_fScale);
    addChild(node, order);
}

void QuarnThumbnailLayer::addWalkNode(float x, float y) {
    // Capacity grows in fixed steps, from 30 to 60 on the 31st point. Both vectors grow together
    // because a point is the pair at one index.
    if (m_walkX.size() == m_walkCapacity) {
        m_walkCapacity += kWalkStep;
        m_walkX.reserve(m_walkCapacity);
        m_walkY.reserve(m_walkCapacity);
    }
    m_walkX.push_back(x * m_fScale);
    m_walkY.push_back(y * m_fScale);
}

void QuarnThumbnailLayer::clearWalkNode() {
    m_walkX.clear();
    m_walkY.clear();
    // clear alone keeps the storage, so shrinking is requested before the first step is reserved
    // again.
    m_walkX.shrink_to_fit();
    m_walkY.shrink_to_fit();
    m_walkCapacity = kWalkStep;
    m_walkX.reserve(kWalkStep);
    m_walkY.reserve(kWalkStep);
}

void QuarnThumbnailLayer::addDrawRect(float x, float y, float width, float height,
                                      const stage::Color4B& color) {
    if (m_rects.size() == m_rectCapacity) {
        m_rectCapacity += kRectStep;
        m_rects.reserve(m_rectCapacity);
    }
    // Only the corner is in map units; width and height are expected in minimap units already.
    const float x1 = x * m_fScale, y1 = y * m_fScale;
    m_rects.push_back({x1, y1, x1 + width, y1 + height, color});
    m_bDirty = true;
}

void QuarnThumbnailLayer::clearDrawRect() {
    m_rects.clear();
    m_rects.shrink_to_fit();
    m_rectCapacity = kRectStep;
    m_rects.reserve(kRectStep);
    m_bDirty = true;
}

void QuarnThumbnailLayer::rebuildQuads() {
    const size_t n = m_rects.size();
    if (m_quadCapacity < n) {
        // Grows by twice the shortfall to leave room for more: with capacity 20 and 25 rectangles
        // it becomes 30. It does not shrink when rectangles are cleared.
        m_quadCapacity = std::max(n, 2 * n - m_quadCapacity);
        m_quadVertices.resize(m_quadCapacity * 4);
        // One chunk's indices serve every chunk: each draw starts at its own vertices.
        const size_t indexed = std::min(m_quadCapacity, kRectsPerDraw);
        m_quadIndices.resize(indexed * 6);
        for (size_t i = 0; i < indexed; ++i) {
            // i stays below 16384, so the largest index is 4 * 16383 + 3 = 65535, the last value a
            // GLushort holds.
            const GLushort base = static_cast<GLushort>(4 * i);
            const GLushort pattern[6] = {base,
                                         static_cast<GLushort>(base + 1),
                                         static_cast<GLushort>(base + 2),
                                         static_cast<GLushort>(base + 1),
                                         static_cast<GLushort>(base + 2),
                                         static_cast<GLushort>(base + 3)};
            std::copy(pattern, pattern + 6, m_quadIndices.begin() + 6 * i);
        }
    }
    for (size_t i = 0; i < n; ++i) {
        const DrawRect& r = m_rects[i];
        QuadVertex* v = &m_quadVertices[4 * i];
        // The order must fit the index pattern: corners 0, 1, 2 form one triangle and 1, 2, 3 the
        // other, sharing the diagonal from bottom left to top right.
        v[0] = {r.x1, r.y2, 0, r.color};
        v[1] = {r.x1, r.y1, 0, r.color};
        v[2] = {r.x2, r.y2, 0, r.color};
        v[3] = {r.x2, r.y1, 0, r.color};
    }
    m_bDirty = false;
}

void QuarnThumbnailLayer::drawQuads() {
    STAGE_ASSERT(m_pShaderProgram, "No shader program set for this node");
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    // This blend mode adds the source colour as it is, so a translucent rectangle needs its red,
    // green and blue already multiplied by alpha.
    stage::GLStateCache::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    stage::GLStateCache::enableVertexAttribs(stage::kVertexAttribFlag_Position |
                                             stage::kVertexAttribFlag_Color);
    // 20000 rectangles take two draws, of 16384 and 3616. Moving the vertex pointers to the
    // chunk's first vertex lets its indices start from 0 again.
    for (size_t first = 0; first < m_rects.size(); first += kRectsPerDraw) {
        const size_t count = std::min(kRectsPerDraw, m_rects.size() - first);
        const QuadVertex* v = &m_quadVertices[4 * first];
        // The attributes and indices are addresses in our own memory, so no GL buffer object may
        // be bound here, or GL would read them as offsets into it.
        glVertexAttribPointer(stage::kVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE,
                              sizeof(QuadVertex), &v->x);
        glVertexAttribPointer(stage::kVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE,
                              sizeof(QuadVertex), &v->color);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT,
                       m_quadIndices.data());
        stage::addDrawCalls(1);
    }
}

void QuarnThumbnailLayer::draw() {
    // A line needs two points. It is drawn open, and before the rectangles, which therefore land
    // on top of it.
    if (m_walkX.size() >= 2) {
        std::vector<Point> points;
        points.reserve(m_walkX.size());
        for (size_t i = 0; i < m_walkX.size(); ++i)
            points.emplace_back(m_walkX[i], m_walkY[i]);
        stage::DrawPrimitives::setDrawColor4B(255, 0, 0, 255);
        stage::DrawPrimitives::drawPoly(points.data(), static_cast<unsigned int>(points.size()),
                                        false);
    }
    // Must come before drawQuads, which trusts the vertex array to cover every entry of m_rects.
    if (m_bDirty)
        rebuildQuads();
    if (m_quadCapacity > 0 && !m_rects.empty())
        drawQuads();
}
