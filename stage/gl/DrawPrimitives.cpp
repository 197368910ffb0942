/*
 * Turns points into vertices and draws them at once from client memory. The shapes all end in
 * draw(), which looks up the colour program when it has none, loads the current matrices and
 * counts one draw call; outlined rectangles and circles get there through drawPoly(), solid
 * rectangles through drawSolidPoly(). Program, colour and point size live in one shared state, so
 * a setter affects later points, lines and outlines, while solid shapes bring their own colour.
 */
#include "stage/gl/DrawPrimitives.h"

#include "stage/gl/DrawStats.h"
#include "stage/gl/GLError.h"
#include "stage/gl/GLProgram.h"
#include "stage/gl/GLStateCache.h"
#include "stage/gl/ShaderCache.h"
#include "stage/gl/VertexTypes.h"

#include <cmath>
#include <vector>

namespace stage {
namespace {

struct PrimitiveState {
    // Borrowed from the shader cache without a retain, so free() has to drop it before the cache
    // releases its programs.
    GLProgram* program = nullptr;
    Color4F color{1, 1, 1, 1};
    float pointSize = 1;
};

PrimitiveState& state() {
    static PrimitiveState s;
    return s;
}

// One colour for every vertex: the program takes colours per vertex.
void draw(GLenum mode, const Vertex2F* vertices, unsigned int count, const Color4F& color) {
    PrimitiveState& s = state();
    // Happens on first use and again after free(). The lookup still gives null when the program
    // was not loaded or did not build, and the shape is then skipped.
    if (!s.program)
        DrawPrimitives::init();
    if (!s.program || count == 0)
        return;
    const std::vector<Color4F> colors(count, color);
    s.program->use();
    s.program->setUniformsForBuiltins();
    // Enables just the two arrays set below; another attribute left on from earlier drawing would
    // make GL read through an old pointer.
    GLStateCache::enableVertexAttribs(kVertexAttribFlag_Position | kVertexAttribFlag_Color);
    // With no array buffer bound, GL reads these client arrays during glDrawArrays, so they must
    // live until it returns. Only x and y are given; GL fills in z = 0 and w = 1.
    glVertexAttribPointer(kVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(kVertexAttrib_Color, 4, GL_FLOAT, GL_FALSE, 0, colors.data());
    glDrawArrays(mode, 0, static_cast<GLsizei>(count));
    addDrawCalls(1);
    STAGE_CHECK_GL_ERROR();
}

std::vector<Vertex2F> toVertices(const Point* points, unsigned int count) {
    std::vector<Vertex2F> vertices(count);
    for (unsigned int i = 0; i < count; ++i)
        vertices[i] = {points[i].x, points[i].y};
    return vertices;
}

void drawPointsWithSize(const Point* points, unsigned int count) {
    // GLES 2 takes the point size from the vertex shader; the built-in colour program
    // writes none, so points are drawn as small squares instead.
    const float h = state().pointSize / 2;
    std::vector<Vertex2F> triangles;
    triangles.reserve(static_cast<size_t>(count) * 6);
    for (unsigned int i = 0; i < count; ++i) {
        const float x = points[i].x, y = points[i].y;
        const Vertex2F a{x - h, y - h}, b{x + h, y - h}, c{x - h, y + h}, d{x + h, y + h};
        // Both triangles share the diagonal b-c. A size of 4 at (10, 10) gives h = 2 and a square
        // from (8, 8) to (12, 12), in model-view units, so a scaled model-view scales the points
        // too.
        triangles.insert(triangles.end(), {a, b, c, d, c, b});
    }
    draw(GL_TRIANGLES, triangles.data(), static_cast<unsigned int>(triangles.size()),
         state().color);
}

} // namespace

void DrawPrimitives::init() {
    state().program = ShaderCache::sharedShaderCache()->programForKey(kShader_PositionColor);
}

void DrawPrimitives::free() {
    state().program = nullptr;
}

void DrawPrimitives::setDrawColor4B(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    state().color = Color4F(Color4B(r, g, b, a));
}

void DrawPrimitives::setDrawColor4F(float r, float g, float b, float a) {
    state().color = Color4F(r, g, b, a);
}

void DrawPrimitives::setPointSize(float size) {
    state().pointSize = size;
}

void DrawPrimitives::setLineWidth(float width) {
    glLineWidth(width);
}

void DrawPrimitives::drawPoint(const Point& point) {
    drawPointsWithSize(&point, 1);
}

void DrawPrimitives::drawPoints(const Point* points, unsigned int count) {
    if (points)
        drawPointsWithSize(points, count);
}

void DrawPrimitives::drawLine(const Point& origin, const Point& destination) {
    const Vertex2F vertices[2] = {{origin.x, origin.y}, {destination.x, destination.y}};
    draw(GL_LINES, vertices, 2, state().color);
}

void DrawPrimitives::drawRect(const Point& origin, const Point& destination) {
    const Point corners[4] = {origin, Point(destination.x, origin.y), destination,
                              Point(origin.x, destination.y)};
    drawPoly(corners, 4, true);
}

void DrawPrimitives::drawPoly(const Point* points, unsigned int count, bool closed) {
    if (!points)
        return;
    const std::vector<Vertex2F> vertices = toVertices(points, count);
    // The loop mode adds the edge from the last point to the first, so callers do not repeat the
    // first point.
    draw(closed ? GL_LINE_LOOP : GL_LINE_STRIP, vertices.data(), count, state().color);
}

void DrawPrimitives::drawSolidPoly(const Point* points, unsigned int count, const Color4F& color) {
    if (!points || count < 3)
        return;
    const std::vector<Vertex2F> vertices = toVertices(points, count);
    // The fan joins every triangle to points[0], which fills convex outlines; a concave one can be
    // covered outside its edges.
    draw(GL_TRIANGLE_FAN, vertices.data(), count, color);
}

void DrawPrimitives::drawSolidRect(const Point& origin, const Point& destination,
                                   const Color4F& color) {
    const Point corners[4] = {origin, Point(destination.x, origin.y), destination,
                              Point(origin.x, destination.y)};
    drawSolidPoly(corners, 4, color);
}

void DrawPrimitives::drawCircle(const Point& center, float radius, unsigned int segments) {
    if (segments < 3)
        segments = 3;
    std::vector<Point> points(segments);
    // Four segments of radius 10 around (0, 0) give a step of a quarter turn and the points (10,
    // 0), (0, 10), (-10, 0), (0, -10). The closing edge is left to drawPoly().
    const float step = 2.0f * static_cast<float>(M_PI) / static_cast<float>(segments);
    for (unsigned int i = 0; i < segments; ++i)
        points[i] = Point(center.x + radius * std::cos(step * static_cast<float>(i)),
                          center.y + radius * std::sin(step * static_cast<float>(i)));
    drawPoly(points.data(), segments, true);
}

} // namespace stage
