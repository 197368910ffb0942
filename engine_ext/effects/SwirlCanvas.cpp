/*
 * Shifts the texture lookup of fragments near a centre by a rotation that weakens with distance.
 * Positions, centre and radius are compared in units of the content width; the resulting shift is
 * then converted to texture coordinates.
 */
#include "effects/SwirlCanvas.h"

#include "stage/scene/CanvasConfig.h"

namespace stage {
namespace {
// The angle falls linearly to 0 at the radius, so the swirl meets the still picture without a
// seam: 90 degrees at the centre is 45 halfway out. With radius 0 the strict comparison fails
// everywhere, so the division by u_radius is not reached.
const char* const kFrag = R"(
uniform vec2 u_pxSize;
uniform float u_rotate;
uniform float u_radius;
uniform float u_dradius;
uniform vec2 u_center;
void main() {
    vec2 o = v_posCoord.xy - u_center;
    vec2 d = vec2(0.0);
    if (dot(o, o) < u_dradius) {
        float rate = length(o) / u_radius;
        float a = u_rotate - u_rotate * rate;
        mat2 turn = mat2(cos(a), sin(a), -sin(a), cos(a));
        d = turn * o - o;
    }
    gl_FragColor = u_color * texture2D(u_texture, v_texCoord + d * u_pxSize);
}
)";
} // namespace

SwirlCanvas* SwirlCanvas::create() {
    return createAutoreleased<SwirlCanvas>([](SwirlCanvas* c) { return c->initDefault(); });
}

SwirlCanvas* SwirlCanvas::createWithAngle(float degrees) {
    return createAutoreleased<SwirlCanvas>(
        [=](SwirlCanvas* c) { return c->initWithAngle(degrees); });
}

bool SwirlCanvas::initDefault() {
    return initWithProgram("Shader_SwirlCanvas", Vertex::Position, "mediump", kFrag);
}

bool SwirlCanvas::initWithAngle(float degrees) {
    if (!initDefault())
        return false;
    setRotateAngle(degrees);
    return true;
}

void SwirlCanvas::configProgramUniform(CanvasConfig* config) {
    Canvas::configProgramUniform(config);
    const float k = config->getContentSize().width;
    setUniform1f("u_absolute", k);
    const Size px = config->getPixelSize();
    // The factor k undoes the division by the width, as d is a fraction of it.
    setUniform2f("u_pxSize", px.width * k, px.height * k);
    setUniform1f("u_rotate", m_fRotateAngle * 3.1415927f / 180.0f);
    const float radius = m_nRotateRadius / k;
    setUniform1f("u_radius", radius);
    setUniform1f("u_dradius", radius * radius);
    const Point center = config->getVertexFromRefPoint(m_rotateCenter);
    setUniform2f("u_center", center.x / k, center.y / k);
}

} // namespace stage
