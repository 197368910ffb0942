#pragma once
// Immediate drawing of lines, polygons, points and filled shapes in the current
// model-view, with the program "ShaderPositionColor" and one draw colour.
#include "stage/base/Color.h"
#include "stage/base/Geometry.h"

namespace stage {

class DrawPrimitives {
public:
    // Looks up the program; called once a context exists and again after it was lost.
    static void init();
    static void free();

    static void setDrawColor4B(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    static void setDrawColor4F(float r, float g, float b, float a);
    static void setPointSize(float size);
    static void setLineWidth(float width);

    static void drawPoint(const Point& point);
    static void drawPoints(const Point* points, unsigned int count);
    static void drawLine(const Point& origin, const Point& destination);
    static void drawRect(const Point& origin, const Point& destination);
    static void drawPoly(const Point* points, unsigned int count, bool closed);
    static void drawSolidPoly(const Point* points, unsigned int count, const Color4F& color);
    static void drawSolidRect(const Point& origin, const Point& destination, const Color4F& color);
    static void drawCircle(const Point& center, float radius, unsigned int segments);

private:
    DrawPrimitives() = delete;
};

} // namespace stage
