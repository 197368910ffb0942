#pragma once
// Turns the picture around a centre inside a radius, most at the centre and not at all
// at the radius.
#include "stage/base/Geometry.h"
#include "stage/scene/Canvas.h"

namespace stage {

class SwirlCanvas : public Canvas {
public:
    static SwirlCanvas* create();
    static SwirlCanvas* createWithAngle(float degrees);
    virtual bool initDefault();
    virtual bool initWithAngle(float degrees);
    // Fractions of the content size.
    virtual const Point& getRotateCenter() const { return m_rotateCenter; }
    virtual void setRotateCenter(const Point& center) { m_rotateCenter = center; }
    // Points.
    virtual int getRotateRadius() const { return m_nRotateRadius; }
    virtual void setRotateRadius(int radius) { m_nRotateRadius = radius; }
    // Degrees.
    virtual float getRotateAngle() const { return m_fRotateAngle; }
    virtual void setRotateAngle(float degrees) { m_fRotateAngle = degrees; }
    void configProgramUniform(CanvasConfig* config) override;

private:
    Point m_rotateCenter{0.5f, 0.5f};
    int m_nRotateRadius = 100;
    float m_fRotateAngle = 0.0f;
};

} // namespace stage
