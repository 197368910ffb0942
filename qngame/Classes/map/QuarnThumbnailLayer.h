#pragma once
// The minimap: a scaled picture of the map's playable area made of coloured rectangles,
// the walked path as a red polyline and any nodes the scripts place on it, inside a
// scrolling viewport. It sits in a scroll layer (its parent, whose position scrolls it)
// inside the scripts' container (whose position and content size are the viewport).
#include "stage/base/Color.h"
#include "stage/base/Geometry.h"
#include "stage/scene/Layer.h"

#include <GLES2/gl2.h>
#include <vector>

class QuarnThumbnailLayer : public stage::Layer {
public:
    // Capacity steps of the walk points and of the rectangles.
    static constexpr size_t kWalkStep = 30;
    static constexpr size_t kRectStep = 50;

    struct DrawRect {
        float x1, y1, x2, y2;
        stage::Color4B color;
    };

    static QuarnThumbnailLayer* create();
    bool init() override;

    // Stores the scale and the four edges multiplied by it (the real size is not used);
    // returns the scaled right edge.
    float setInfo(float scale, float realWidth, float realHeight, float edgeUp, float edgeDown,
                  float edgeLeft, float edgeRight);
    // The viewport: the container's position and content size.
    void setShowRect(float x, float y, float width, float height);
    // Scrolls so that (x, y) is the centre of the viewport, kept inside the scaled edges.
    void setLenCentre(float x, float y);
    void move(float dx, float dy);
    // A minimap point as a map point.
    stage::Point thumbnailCoorToMapCoor(const stage::Point& point) const;
    // Places a node at the map point (x, y).
    void thumbnailSetPosition(stage::Node* node, float x, float y) const;
    // Adds a node at its position (a map point) scaled, and scaled itself when asked.
    void addNode(stage::Node* node, bool scaleNode, int order);
    void addWalkNode(float x, float y);
    void clearWalkNode();
    // The corner is scaled, the size is not.
    void addDrawRect(float x, float y, float width, float height, const stage::Color4B& color);
    void clearDrawRect();

    void draw() override;

    float getScale() const { return m_fScale; }
    float getEdgeUp() const { return m_fEdgeUp; }
    float getEdgeDown() const { return m_fEdgeDown; }
    float getEdgeLeft() const { return m_fEdgeLeft; }
    float getEdgeRight() const { return m_fEdgeRight; }
    stage::Point getLenCentre() const { return stage::Point(m_fLensX, m_fLensY); }
    size_t getWalkCount() const { return m_walkX.size(); }
    size_t getWalkCapacity() const { return m_walkCapacity; }
    stage::Point getWalkPoint(size_t i) const { return stage::Point(m_walkX[i], m_walkY[i]); }
    const std::vector<DrawRect>& getDrawRects() const { return m_rects; }
    size_t getRectCapacity() const { return m_rectCapacity; }
    size_t getQuadCapacity() const { return m_quadCapacity; }

private:
    struct QuadVertex {
        float x, y, z;
        stage::Color4B color;
    };
    void rebuildQuads();
    void drawQuads();
    stage::Node* scrollLayer() const { return getParent(); }
    stage::Node* container() const { return getParent() ? getParent()->getParent() : nullptr; }

    float m_fScale = 1.0f;
    float m_fViewX = 0, m_fViewY = 0, m_fViewWidth = 0, m_fViewHeight = 0;
    float m_fEdgeUp = 0, m_fEdgeDown = 0, m_fEdgeLeft = 0, m_fEdgeRight = 0;
    float m_fLensX = 0, m_fLensY = 0;
    std::vector<float> m_walkX, m_walkY;
    size_t m_walkCapacity = kWalkStep;
    std::vector<DrawRect> m_rects;
    size_t m_rectCapacity = kRectStep;
    std::vector<QuadVertex> m_quadVertices;
    std::vector<GLushort> m_quadIndices;
    size_t m_quadCapacity = 0;
    bool m_bDirty = true;
};
