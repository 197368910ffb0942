/*
 * Measures distance and tests rectangles with their edges included.
 */
#include "stage/base/Geometry.h"

#include <cmath>

namespace stage {

float Point::distance(const Point& o) const {
    return std::hypot(x - o.x, y - o.y);
}

bool Rect::containsPoint(const Point& p) const {
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
}

// Touching counts: spans 0..10 and 10..20 intersect. The tests expect sizes that are not negative.
bool Rect::intersectsRect(const Rect& o) const {
    return !(getMaxX() < o.getMinX() || o.getMaxX() < getMinX() || getMaxY() < o.getMinY() ||
             o.getMaxY() < getMinY());
}

} // namespace stage
