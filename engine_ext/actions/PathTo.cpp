/*
 * Plays a list of points as an interval action, measured by distance travelled. Initialising
 * retains the points and sums the segment lengths into m_cumulative; each update turns time into a
 * distance, finds the segment that holds it and interpolates there. The result leaves through the
 * virtual updatePosition, where PathBy adds the position it recorded at the start. Both reverse
 * methods go back through create, so the new action gets its own length table.
 */
#include "actions/PathTo.h"

#include "stage/actions/ActionTarget.h"
#include "stage/base/Assert.h"
#include "stage/platform/Log.h"

#include <algorithm>

namespace stage {

namespace {

// Checks the points before the action is built, so an empty list gives null here instead of
// reaching the assertion in initWithDuration.
template <typename T> T* createPath(float duration, PointArray* points) {
    if (!points || points->count() == 0) {
        logPrint(LOG_ERROR, "PathTo", "a path needs at least one point");
        return nullptr;
    }
    return createIntervalAction<T>(duration, points);
}

} // namespace

PathTo* PathTo::create(float duration, PointArray* points) {
    return createPath<PathTo>(duration, points);
}

PathTo::~PathTo() {
    if (m_points)
        m_points->release();
}

bool PathTo::initWithDuration(float duration, PointArray* points) {
    STAGE_ASSERT(points && points->count() > 0,
                 "Invalid configuration. It must at least have one control point");
    ActionInterval::initWithDuration(duration);
    setPoints(points);
    const std::vector<Point>& p = points->points();
    // Points (0,0), (3,4), (3,10) give the entries 0, 5 and 11.
    m_cumulative.assign(p.size(), 0.0f);
    for (size_t i = 1; i < p.size(); ++i)
        m_cumulative[i] = m_cumulative[i - 1] + p[i - 1].distance(p[i]);
    m_segment = 0;
    return true;
}

void PathTo::setPoints(PointArray* points) {
    if (!points) {
        logPrint(LOG_ERROR, "PathTo", "setPoints: no point array");
        return;
    }
    // Retain comes before release so that setting the same array again cannot drop its last
    // reference in between.
    points->retain();
    if (m_points)
        m_points->release();
    m_points = points;
}

PathTo* PathTo::copyWithZone(PathTo* into) {
    PathTo* copy = into ? into : new PathTo();
    // Measures the current points afresh, so a copy made after setPoints has lengths that match
    // them.
    copy->initWithDuration(m_fDuration, m_points);
    return copy;
}

void PathTo::startWithTarget(ActionTarget* target) {
    ActionInterval::startWithTarget(target);
}

void PathTo::update(float time) {
    const std::vector<Point>& p = m_points->points();
    // setPoints keeps the former lengths: walk only what both still cover.
    const size_t n = std::min(p.size(), m_cumulative.size());
    if (n == 0)
        return;
    // With lengths 0, 5 and 11, time 0.5 gives d = 5.5: segment 1, 0.5/6 of the way along.
    const float d = time * m_cumulative[n - 1];
    // The negated test also sends NaN to the first point, along with time 0, negative time and a
    // path of no length.
    if (!(d > 0) || n == 1) {
        updatePosition(p[0]);
        return;
    }
    const unsigned int segments = static_cast<unsigned int>(n - 1);
    // The remainder keeps the remembered index in range after a shorter list was set. The search
    // wraps round, so a restarted action finds its early segments again.
    unsigned int s = m_segment % segments;
    for (unsigned int tries = 0; tries < segments; ++tries) {
        if (m_cumulative[s] <= d && d <= m_cumulative[s + 1])
            break;
        s = (s + 1) % segments;
    }
    m_segment = s;
    // Two equal points make a segment of no length: its start is the place on it.
    const float length = m_cumulative[s + 1] - m_cumulative[s];
    const float fraction =
        length > 0 ? std::min(1.0f, std::max(0.0f, (d - m_cumulative[s]) / length)) : 0.0f;
    updatePosition(p[s] + (p[s + 1] - p[s]) * fraction);
}

PathTo* PathTo::reverse() {
    return PathTo::create(m_fDuration, m_points->reverse());
}

void PathTo::updatePosition(const Point& position) {
    if (m_pTarget)
        m_pTarget->setPosition(position);
}

PathBy* PathBy::create(float duration, PointArray* points) {
    return createPath<PathBy>(duration, points);
}

void PathBy::startWithTarget(ActionTarget* target) {
    PathTo::startWithTarget(target);
    // Read once per start: updates add their offset to this fixed place, so offsets do not pile
    // up.
    m_start = target->getPosition();
}

// The relative path that runs the same way backwards: turn the offsets into steps,
// reverse them, and add them up again from the negated former first point.
PathTo* PathBy::reverse() {
    std::vector<Point> points = m_points->points();
    // setPoints may have left the path without points: nothing to turn round.
    if (points.empty()) {
        logPrint(LOG_ERROR, "PathTo", "reverse: the path has no points");
        return nullptr;
    }
    // Runs downwards because each step needs its predecessor still as an offset. Offsets (0,0),
    // (10,0), (10,5) become steps (0,0), (10,0), (0,5) and finally (0,0), (0,-5), (-10,-5).
    for (size_t i = points.size() - 1; i >= 1; --i)
        points[i] = points[i] - points[i - 1];
    std::reverse(points.begin(), points.end());
    Point p = Point() - points.back();
    points.pop_back();
    points.insert(points.begin(), p);
    for (size_t i = 1; i < points.size(); ++i) {
        points[i] = p - points[i];
        p = points[i];
    }
    PointArray* reversed = PointArray::create(static_cast<unsigned int>(points.size()));
    for (const Point& point : points)
        reversed->addControlPoint(point);
    return PathBy::create(m_fDuration, reversed);
}

void PathBy::updatePosition(const Point& position) {
    if (m_pTarget)
        m_pTarget->setPosition(m_start + position);
}

} // namespace stage
