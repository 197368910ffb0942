#pragma once
// A colour matrix on the picture: result = multiColor x (texel + standColor x alpha) +
// plusColor x alpha. The recorded colour, offset (0..255 units) and anchor keep the three
// derived vectors; brightness/contrast and colour rate set them directly.
#include "stage/base/Color.h"
#include "stage/scene/Canvas.h"

namespace stage {

class ColorfulCanvas : public Canvas {
public:
    // Leaves every texel unchanged.
    static ColorfulCanvas* create();
    static ColorfulCanvas* createWithColor(const Color3B& color);
    static ColorfulCanvas* createWithBrightness(int brightness, int contrast);
    // Tints towards color by rate percent.
    static ColorfulCanvas* createWithColorRate(const Color3B& color, int rate);

    virtual bool initWithColors(const Color3B& color, const Color4F& offset, const Color3B& anchor);
    virtual bool initDefault();
    virtual bool initWithBrightness(int brightness, int contrast);
    // Brightness shift and contrast around half intensity, both in percent.
    virtual void setBrightness(int brightness, int contrast);
    virtual void setColorRate(const Color3B& color, int rate);
    virtual const Color3B& getColor() const { return m_color; }
    virtual void setColor(const Color3B& color);
    virtual const Color4F& getColorOffset() const { return m_colorOffset; }
    virtual void setColorOffset(const Color4F& offset);
    virtual const Color3B& getColorAnchor() const { return m_colorAnchor; }
    virtual void setColorAnchor(const Color3B& anchor);
    // The brightness alone (contrast unchanged at 0).
    void setBrightness(int brightness) { setBrightness(brightness, 0); }
    void configProgramUniform(CanvasConfig* config) override;

    const Color4F& getMultiColor() const { return m_multiColor; }
    const Color4F& getPlusColor() const { return m_plusColor; }
    const Color4F& getStandColor() const { return m_standColor; }

private:
    Color3B m_color;
    Color4F m_colorOffset{0, 0, 0, 0};
    Color3B m_colorAnchor{0, 0, 0};
    Color4F m_multiColor;
    Color4F m_plusColor{0, 0, 0, 0};
    Color4F m_standColor{0, 0, 0, 0};
};

} // namespace stage
