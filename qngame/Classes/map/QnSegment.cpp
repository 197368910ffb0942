#include "map/QnSegment.h"

#include "map/QnTruncate.h"

#include <algorithm>
#include <utility>

namespace {

// (p - a) x (b - a), in double: the differences and products of float coordinates of
// game maps are exact there, so the signs below are exact too.
double cross(double px, double py, double ax, double ay, double bx, double by) {
    return (px - ax) * (by - ay) - (py - ay) * (bx - ax);
}

bool sameStrictSide(double u, double v) {
    return (u > 0 && v > 0) || (u < 0 && v < 0);
}

bool rangesOverlap(float a0, float a1, float b0, float b1) {
    return std::max(std::min(a0, a1), std::min(b0, b1)) <=
           std::min(std::max(a0, a1), std::max(b0, b1));
}

} // namespace

bool QnSegmentsTouch(float px, float py, float qx, float qy, float ax, float ay, float bx,
                     float by) {
    // One fixed order of the moving segment's ends keeps a -> b and b -> a identical.
    if (qx < px || (qx == px && qy < py)) {
        std::swap(px, qx);
        std::swap(py, qy);
    }
    double d1 = cross(px, py, ax, ay, bx, by);
    double d2 = cross(qx, qy, ax, ay, bx, by);
    if (sameStrictSide(d1, d2))
        return false;
    double d3 = cross(ax, ay, px, py, qx, qy);
    double d4 = cross(bx, by, px, py, qx, qy);
    if (sameStrictSide(d3, d4))
        return false;
    if (d1 == 0 && d2 == 0) {
        // Collinear: the cross products cannot tell apart segments on one line that
        // are far from each other, so ask whether their extents overlap.
        return rangesOverlap(px, qx, ax, bx) && rangesOverlap(py, qy, ay, by);
    }
    return true;
}

bool QnSegmentsIntersectCoarse(float ax, float ay, float bx, float by, float cx, float cy, float dx,
                               float dy) {
    int iax = QnTruncate(ax), iay = QnTruncate(ay), ibx = QnTruncate(bx), iby = QnTruncate(by);
    int icx = QnTruncate(cx), icy = QnTruncate(cy), idx = QnTruncate(dx), idy = QnTruncate(dy);
    if (std::min(std::max(iax, ibx), std::max(icx, idx)) <
        std::max(std::min(iax, ibx), std::min(icx, idx)))
        return false;
    if (std::min(std::max(iay, iby), std::max(icy, idy)) <
        std::max(std::min(iay, iby), std::min(icy, idy)))
        return false;
    // Truncation toward zero: a product fails a pair only from one unit on.
    auto bothBeyondUnit = [](double u, double v) {
        return (u >= 1 && v >= 1) || (u <= -1 && v <= -1);
    };
    if (bothBeyondUnit(cross(cx, cy, ax, ay, bx, by), cross(dx, dy, ax, ay, bx, by)))
        return false;
    if (bothBeyondUnit(cross(ax, ay, cx, cy, dx, dy), cross(bx, by, cx, cy, dx, dy)))
        return false;
    return true;
}
