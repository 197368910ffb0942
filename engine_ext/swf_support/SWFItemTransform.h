#pragma once
// Matrix and colour transform of one display-list item. Positions are in points with y
// pointing down; colours multiply by bytes (255 = unchanged) and add normalised floats.
#include "stage/gl/VertexTypes.h"

namespace stage {

struct SWFMatrix {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    bool operator==(const SWFMatrix& o) const {
        return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
    }
    bool operator!=(const SWFMatrix& o) const { return !(*this == o); }
};

class SWFItemTransform {
public:
    SWFItemTransform() = default;

    // Takes the matrix and recomputes the translate-only flag.
    void setTransform(const SWFMatrix& matrix);
    void setColors(const Color4B& multiply, const Color4F& add);

    const SWFMatrix& getMatrix() const { return m_matrix; }
    const Color4B& getMultiply() const { return m_multiply; }
    const Color4F& getAdd() const { return m_add; }
    bool isTranslateOnly() const { return m_bTranslateOnly; }
    bool sameColors(const SWFItemTransform& other) const;
    bool operator==(const SWFItemTransform& other) const;
    bool operator!=(const SWFItemTransform& other) const { return !(*this == other); }

    // Position, colour multiply and colour offset of one vertex, in place.
    void transformVertex(V3F_C4B_T2F_C4F& vertex) const;
    V3F_C4B_T2F_C4F operator*(const V3F_C4B_T2F_C4F& vertex) const;
    // This transform as the parent of child: the child's matrix followed by this one.
    SWFItemTransform operator*(const SWFItemTransform& child) const;

private:
    SWFMatrix m_matrix;
    Color4B m_multiply{255, 255, 255, 255};
    Color4F m_add{0, 0, 0, 0};
    bool m_bTranslateOnly = true;
};

} // namespace stage
