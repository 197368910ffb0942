/*
 * Holds a 2D transform as a plain value that starts as the identity. apply() maps geometry through
 * it, and the building methods return a new transform, so their result must be used.
 */
#pragma once
// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
#include "stage/base/Geometry.h"

namespace stage {

struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return AffineTransform(); }
    static AffineTransform make(float a, float b, float c, float d, float tx, float ty) {
        AffineTransform t;
        t.a = a;
        t.b = b;
        t.c = c;
        t.d = d;
        t.tx = tx;
        t.ty = ty;
        return t;
    }
    Point apply(const Point& p) const {
        return Point(a * p.x + c * p.y + tx, b * p.x + d * p.y + ty);
    }
    // A size has no position, so tx and ty are left out. Mirroring gives negative values: with a =
    // -1, width 5 becomes -5.
    Size apply(const Size& s) const {
        return Size(a * s.width + c * s.height, b * s.width + d * s.height);
    }
    Rect apply(const Rect& r) const;
    // this followed by other: other(this(p)).
    AffineTransform concat(const AffineTransform& other) const;
    AffineTransform translate(float x, float y) const;
    AffineTransform scale(float sx, float sy) const;
    AffineTransform rotate(float radians) const;
    AffineTransform invert() const;
    // Compares floats exactly, so a transform multiplied by its inverse may differ from identity()
    // through rounding.
    bool operator==(const AffineTransform& o) const {
        return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
    }
};

} // namespace stage
