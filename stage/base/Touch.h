#pragma once
// One touch: id and location in view (window pixels, y downwards as the device reports).
#include "stage/base/Geometry.h"
#include "stage/base/Ref.h"

namespace stage {

class Touch : public Ref {
public:
    int getID() const { return m_nId; }
    Point getLocationInView() const { return m_point; }
    Point getPreviousLocationInView() const { return m_prevPoint; }
    // Location in GL coordinates (y upwards), through the director.
    Point getLocation() const;
    Point getPreviousLocation() const;
    // The conversion from view to GL coordinates; the director registers its own (until
    // then a location is taken as it is).
    using ViewToGL = Point (*)(const Point& inView);
    static void setViewToGL(ViewToGL convert);
    void setTouchInfo(int id, float x, float y) {
        m_nId = id;
        m_prevPoint = m_point;
        m_point = Point(x, y);
    }

private:
    int m_nId = 0;
    Point m_point;
    Point m_prevPoint;
};

} // namespace stage
