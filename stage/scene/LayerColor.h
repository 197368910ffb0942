/*
 * Keeps colour and opacity apart for the RGBAProtocol accessors and, beside them, the vertex data
 * made from them for draw. The size comes from Node's content size, so the change methods go
 * through setContentSize.
 */
#pragma once
// A layer filled with one colour and opacity, drawn with the program
// "ShaderPositionColor".
#include "stage/base/Color.h"
#include "stage/base/RGBAProtocol.h"
#include "stage/gl/VertexTypes.h"
#include "stage/scene/Layer.h"

namespace stage {

class LayerColor : public Layer, public RGBAProtocol {
public:
    static LayerColor* create();
    // The size of the window when none is given.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void setColor(const Color3B& color) override;
    const Color3B& getColor() const override { return m_tColor; }
    void setOpacity(uint8_t opacity) override;
    uint8_t getOpacity() const override { return m_cOpacity; }
    const BlendFunc& getBlendFunc() const { return m_tBlendFunc; }
    // Takes effect at the next draw. initWithColor sets its own blend function, so a different one
    // has to be set after creation.
    void setBlendFunc(const BlendFunc& blend) { m_tBlendFunc = blend; }

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);
    void setContentSize(const Size& size) override;
    void draw() override;

protected:
    // Has to follow a change of m_tColor or m_cOpacity, because draw reads only m_squareColors.
    void updateColor();

    Color3B m_tColor;
    uint8_t m_cOpacity = 255;
    BlendFunc m_tBlendFunc;
    Vertex2F m_squareVertices[4];
    Color4F m_squareColors[4];
};

} // namespace stage
