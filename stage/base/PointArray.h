#pragma once
// Ordered list of points held by reference count, so that several actions can share one
// path without copying it.
#include "stage/base/Geometry.h"
#include "stage/base/Ref.h"

#include <vector>

namespace stage {

class PointArray : public Ref {
public:
    static PointArray* create(unsigned int capacity = 0);
    bool initWithCapacity(unsigned int capacity);

    unsigned int count() const { return static_cast<unsigned int>(m_points.size()); }
    // The point at index; an index past the end answers the last point (the origin when
    // the array is empty), so that a script's bad index reads a defined value.
    Point getControlPointAtIndex(int index) const;
    void addControlPoint(const Point& point);
    void insertControlPoint(const Point& point, unsigned int index);
    void replaceControlPoint(const Point& point, unsigned int index);
    void removeControlPointAtIndex(unsigned int index);
    // A new autoreleased array with the same points in reverse order.
    PointArray* reverse() const;

    const std::vector<Point>& points() const { return m_points; }

private:
    std::vector<Point> m_points;
};

} // namespace stage
