#pragma once
// Moves the target along a polyline at constant speed: equal distances in equal times,
// whatever the lengths of the segments. PathTo reads the points as positions.
#include "stage/actions/ActionInterval.h"
#include "stage/base/PointArray.h"

#include <vector>

namespace stage {

class PathTo : public ActionInterval {
public:
    // Null, with a log line, when the points are missing or empty.
    static PathTo* create(float duration, PointArray* points);
    ~PathTo() override;

    // The points must hold at least one point.
    bool initWithDuration(float duration, PointArray* points);

    PointArray* getPoints() const { return m_points; }
    // Keeps the cumulative lengths of the former points; a null array is refused.
    void setPoints(PointArray* points);

    // Initialises `into` (or a new PathTo when null) with the same duration over the same,
    // shared point array. The caller owns the returned reference.
    virtual PathTo* copyWithZone(PathTo* into);
    void update(float time) override;
    void startWithTarget(ActionTarget* target) override;
    // A new autoreleased action with the same duration that retraces the path.
    virtual PathTo* reverse();
    virtual void updatePosition(const Point& position);

protected:
    PointArray* m_points = nullptr;
    // The segment found last: the next search starts there.
    unsigned int m_segment = 0;
    // Path length at each point; the last entry is the total length.
    std::vector<float> m_cumulative;
};

// The points are offsets from the target's position when the action starts.
class PathBy : public PathTo {
public:
    static PathBy* create(float duration, PointArray* points);

    void startWithTarget(ActionTarget* target) override;
    PathTo* reverse() override;
    void updatePosition(const Point& position) override;

protected:
    Point m_start;
};

} // namespace stage
