/*
 * Applies an item's matrix and colours to vertices and folds a child's transform into its
 * parent's, so that nested items need one combined transform per vertex. Both paths take a
 * shortcut when this matrix only moves, and the flag for that stays right because matrices are set
 * through setTransform.
 */
#include "swf_support/SWFItemTransform.h"

namespace stage {

namespace {

uint8_t multiplyChannel(uint8_t a, uint8_t b) {
    // Truncates: 255 leaves the other byte unchanged, while 128 by 128 gives 16384 / 255 = 64.
    return static_cast<uint8_t>(static_cast<unsigned>(a) * b / 255);
}

Color4B multiplyColors(const Color4B& a, const Color4B& b) {
    return Color4B(multiplyChannel(a.r, b.r), multiplyChannel(a.g, b.g), multiplyChannel(a.b, b.b),
                   multiplyChannel(a.a, b.a));
}

Color4F addColors(const Color4F& a, const Color4F& b) {
    return Color4F(a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a);
}

bool sameColor(const Color4F& a, const Color4F& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

} // namespace

void SWFItemTransform::setTransform(const SWFMatrix& matrix) {
    m_matrix = matrix;
    m_bTranslateOnly = matrix.a == 1 && matrix.d == 1 && matrix.b == 0 && matrix.c == 0;
}

void SWFItemTransform::setColors(const Color4B& multiply, const Color4F& add) {
    m_multiply = multiply;
    m_add = add;
}

bool SWFItemTransform::sameColors(const SWFItemTransform& other) const {
    return m_multiply == other.m_multiply && sameColor(m_add, other.m_add);
}

bool SWFItemTransform::operator==(const SWFItemTransform& other) const {
    // The translate-only flag follows from the matrix and needs no comparison.
    return m_matrix == other.m_matrix && sameColors(other);
}

void SWFItemTransform::transformVertex(V3F_C4B_T2F_C4F& vertex) const {
    Vertex3F& p = vertex.vertices;
    if (m_bTranslateOnly) {
        p.x += m_matrix.tx;
        p.y += m_matrix.ty;
    } else {
        // Both inputs are copied because p.x is overwritten before p.y is computed from the old x.
        const double x = p.x, y = p.y;
        p.x = static_cast<float>(m_matrix.a * x + m_matrix.c * y + m_matrix.tx);
        p.y = static_cast<float>(m_matrix.b * x + m_matrix.d * y + m_matrix.ty);
    }
    vertex.colors = multiplyColors(m_multiply, vertex.colors);
    vertex.offsets = addColors(m_add, vertex.offsets);
}

V3F_C4B_T2F_C4F SWFItemTransform::operator*(const V3F_C4B_T2F_C4F& vertex) const {
    V3F_C4B_T2F_C4F out = vertex;
    transformVertex(out);
    return out;
}

SWFItemTransform SWFItemTransform::operator*(const SWFItemTransform& child) const {
    const SWFMatrix& p = m_matrix;
    const SWFMatrix& c = child.m_matrix;
    SWFMatrix m;
    if (m_bTranslateOnly) {
        m = c;
        m.tx = c.tx + p.tx;
        m.ty = c.ty + p.ty;
    } else {
        // The child acts first: a parent with scale 2 and tx 10 over a child with tx 5 gives tx =
        // 2 * 5 + 10 = 20.
        m.a = p.a * c.a + p.c * c.b;
        m.b = p.b * c.a + p.d * c.b;
        m.c = p.a * c.c + p.c * c.d;
        m.d = p.b * c.c + p.d * c.d;
        m.tx = p.a * c.tx + p.c * c.ty + p.tx;
        m.ty = p.b * c.tx + p.d * c.ty + p.ty;
    }
    SWFItemTransform out;
    // setTransform works out the flag again, since scales of 2 and 0.5 combine into a plain move.
    out.setTransform(m);
    out.setColors(multiplyColors(m_multiply, child.m_multiply), addColors(m_add, child.m_add));
    return out;
}

} // namespace stage
