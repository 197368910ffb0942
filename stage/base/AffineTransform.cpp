/*
 * Computes new transforms and bounding boxes from the six matrix values without changing the
 * object called. concat() puts the other transform after this one, while translate(), scale() and
 * rotate() put their step before it.
 */
#include "stage/base/AffineTransform.h"

#include <algorithm>
#include <cmath>

namespace stage {

// Maps all four corners and takes their bounds, since a rotation can make any of them the extreme.
// A quarter turn sends x=0, y=0, width 2, height 1 to x=-1, y=0, width 1, height 2.
Rect AffineTransform::apply(const Rect& r) const {
    Point p1 = apply(Point(r.getMinX(), r.getMinY()));
    Point p2 = apply(Point(r.getMaxX(), r.getMinY()));
    Point p3 = apply(Point(r.getMinX(), r.getMaxY()));
    Point p4 = apply(Point(r.getMaxX(), r.getMaxY()));
    float minX = std::min({p1.x, p2.x, p3.x, p4.x}), maxX = std::max({p1.x, p2.x, p3.x, p4.x});
    float minY = std::min({p1.y, p2.y, p3.y, p4.y}), maxY = std::max({p1.y, p2.y, p3.y, p4.y});
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

AffineTransform AffineTransform::concat(const AffineTransform& o) const {
    return make(a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d,
                tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty);
}

// The offset passes through the matrix: under a scale of 2, translate(3, 0) adds 6 to tx.
AffineTransform AffineTransform::translate(float x, float y) const {
    return make(a, b, c, d, tx + a * x + c * y, ty + b * x + d * y);
}

AffineTransform AffineTransform::scale(float sx, float sy) const {
    return make(a * sx, b * sx, c * sy, d * sy, tx, ty);
}

AffineTransform AffineTransform::rotate(float radians) const {
    float s = std::sin(radians), co = std::cos(radians);
    return make(a * co + c * s, b * co + d * s, c * co - a * s, d * co - b * s, tx, ty);
}

AffineTransform AffineTransform::invert() const {
    float det = a * d - b * c;
    // A zero determinant has no inverse and would divide by zero; the caller gets the same
    // transform back.
    if (det == 0)
        return *this;
    float inv = 1.0f / det;
    return make(inv * d, -inv * b, -inv * c, inv * a, inv * (c * ty - d * tx),
                inv * (b * tx - a * ty));
}

} // namespace stage
