#pragma once
// A circular clip: fragments farther than the radius from the centre are dropped.
#include "stage/base/Geometry.h"
#include "stage/scene/Canvas.h"

namespace stage {

class RoundTest : public Canvas {
public:
    static RoundTest* create();
    // radius in points, truncated.
    static RoundTest* create(const Point& center, float radius);
    bool init() override;
    virtual bool initWithRound(const Point& center, float radius);
    // Fractions of the content size.
    virtual const Point& getCenter() const { return m_center; }
    virtual void setCenter(const Point& center) { m_center = center; }
    // Points.
    virtual int getRadius() const { return m_nRadius; }
    virtual void setRadius(int radius) { m_nRadius = radius; }
    void configProgramUniform(CanvasConfig* config) override;

private:
    Point m_center{0.5f, 0.5f};
    int m_nRadius = 20;
};

} // namespace stage
