#pragma once
// Outlines the picture: an edge measure from the four neighbouring texels (of alpha or
// of luminance) mixes the stroke colour over the picture, which is faded by the
// filtering percentage.
#include "stage/base/Color.h"
#include "stage/scene/Canvas.h"

namespace stage {

typedef int StrokeType;
enum { StrokeAlpha = 0, StrokeGray = 1 };

class StrokeCanvas : public Canvas {
public:
    static StrokeCanvas* create(const Color3B& color);
    virtual bool initWithColor(const Color3B& color);
    virtual const Color3B& getStrokeColor() const { return m_strokeColor; }
    virtual void setStrokeColor(const Color3B& color) { m_strokeColor = color; }
    virtual StrokeType getStrokeType() const { return m_eStrokeType; }
    virtual void setStrokeType(StrokeType type) { m_eStrokeType = type; }
    virtual int getDensity() const { return m_nDensity; }
    // Clamped to 0..100.
    virtual void setDensity(int density);
    virtual int getFiltering() const { return m_nFiltering; }
    // Clamped to 0..100.
    virtual void setFiltering(int filtering);
    void configProgramUniform(CanvasConfig* config) override;

private:
    Color3B m_strokeColor;
    StrokeType m_eStrokeType = StrokeAlpha;
    int m_nDensity = 12;
    int m_nFiltering = 100;
};

} // namespace stage
