#pragma once
// A radial blur towards a centre: each fragment averages samples on the line to the
// centre, over a length set by the zoom value.
#include "stage/base/Geometry.h"
#include "stage/scene/Canvas.h"

namespace stage {

class ZoomblurCanvas : public Canvas {
public:
    static ZoomblurCanvas* create();
    static ZoomblurCanvas* createWithZoomValue(int value);
    virtual bool initDefault();
    virtual bool initWithZoomValue(int value);
    // Fractions of the content size.
    virtual const Point& getZoomCenter() const { return m_zoomCenter; }
    virtual void setZoomCenter(const Point& center) { m_zoomCenter = center; }
    virtual int getZoomValue() const { return m_nZoomValue; }
    // Clamped to 0..100.
    virtual void setZoomValue(int value);
    virtual float getSampRate() const { return m_fSampRate; }
    // Samples a fragment, clamped to 5..30.
    void setSampRate(float rate);
    void configProgramUniform(CanvasConfig* config) override;

private:
    Point m_zoomCenter{0.5f, 0.5f};
    int m_nZoomValue = 50;
    float m_fSampRate = 6.0f;
};

} // namespace stage
