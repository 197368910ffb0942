/*
 * Keeps an ordered list of points that is changed in place and handed out by copy. Indexes outside
 * the list do no harm: reads are clamped, inserts go to the end, and replacing or removing does
 * nothing.
 */
#include "stage/base/PointArray.h"

#include <algorithm>

namespace stage {

PointArray* PointArray::create(unsigned int capacity) {
    auto* array = new PointArray();
    array->initWithCapacity(capacity);
    array->autorelease();
    return array;
}

bool PointArray::initWithCapacity(unsigned int capacity) {
    // Calling this again empties the list.
    m_points.clear();
    // The capacity is a hint, often from a script: reserve no more than a path ever holds, the
    // array still grows as points are added.
    const unsigned int kMostReserved = 4096;
    m_points.reserve(std::min(capacity, kMostReserved));
    return true;
}

Point PointArray::getControlPointAtIndex(int index) const {
    // Without this, the clamp below would have an upper limit of -1 and no element to return.
    if (m_points.empty())
        return Point();
    // With three points, -5 reads index 0 and 7 reads index 2.
    index = std::min(std::max(index, 0), static_cast<int>(m_points.size()) - 1);
    return m_points[static_cast<size_t>(index)];
}

void PointArray::addControlPoint(const Point& point) {
    m_points.push_back(point);
}

void PointArray::insertControlPoint(const Point& point, unsigned int index) {
    // With three points, index 9 becomes 3 and the point is appended.
    m_points.insert(m_points.begin() + std::min<size_t>(index, m_points.size()), point);
}

void PointArray::replaceControlPoint(const Point& point, unsigned int index) {
    if (index < m_points.size())
        m_points[index] = point;
}

void PointArray::removeControlPointAtIndex(unsigned int index) {
    if (index < m_points.size())
        m_points.erase(m_points.begin() + index);
}

PointArray* PointArray::reverse() const {
    // create() may reserve less than the count, but assign() grows the list as needed. This array
    // is left unchanged.
    auto* reversed = create(count());
    reversed->m_points.assign(m_points.rbegin(), m_points.rend());
    return reversed;
}

} // namespace stage
