/*
 * Draws the texture only inside a circle, whose centre and radius are turned into shader units
 * each time the uniforms are configured.
 */
#include "effects/RoundTest.h"

#include "stage/scene/CanvasConfig.h"

namespace stage {
namespace {
// Compares squared distances, which spares a square root; a fragment exactly on the radius is
// kept.
const char* const kFrag = R"(
uniform vec2 u_center;
uniform float u_dradius;
void main() {
    vec2 o = u_center - v_posCoord.xy;
    if (dot(o, o) > u_dradius)
        discard;
    gl_FragColor = u_color * texture2D(u_texture, v_texCoord);
}
)";
} // namespace

RoundTest* RoundTest::create() {
    return createAutoreleased<RoundTest>([](RoundTest* c) { return c->init(); });
}

RoundTest* RoundTest::create(const Point& center, float radius) {
    return createAutoreleased<RoundTest>(
        [&](RoundTest* c) { return c->initWithRound(center, radius); });
}

bool RoundTest::init() {
    return initWithProgram("Shader_RoundTest", Vertex::Position, "mediump", kFrag);
}

bool RoundTest::initWithRound(const Point& center, float radius) {
    if (!init())
        return false;
    setCenter(center);
    setRadius(static_cast<int>(radius));
    return true;
}

void RoundTest::configProgramUniform(CanvasConfig* config) {
    Canvas::configProgramUniform(config);
    // The width divides x, y and radius alike, so the clip stays a circle on content that is not
    // square. With width 200, radius 20 becomes 0.1 and is sent as 0.01.
    const float k = config->getContentSize().width;
    setUniform1f("u_absolute", k);
    const Point center = config->getVertexFromRefPoint(m_center);
    setUniform2f("u_center", center.x / k, center.y / k);
    const float radius = m_nRadius / k;
    setUniform1f("u_dradius", radius * radius);
}

} // namespace stage
