/*
 * Smears the texture towards a centre by averaging evenly spaced samples per fragment. Zoom value,
 * sample rate and centre are stored by the setters and turned into uniforms in
 * configProgramUniform.
 */
#include "effects/ZoomblurCanvas.h"

#include "stage/scene/CanvasConfig.h"

#include <algorithm>

namespace stage {
namespace {
// Constant loop bounds (what GLSL ES guarantees): at most 30 samples.
const char* const kFrag = R"(
uniform vec2 u_center;
uniform float u_zoom;
uniform int u_samp;
void main() {
    vec2 ds = u_center - v_texCoord;
    vec2 dv = (ds - ds / u_zoom) / float(u_samp);
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 30; ++i) {
        if (i >= u_samp)
            break;
        sum += texture2D(u_texture, v_texCoord + dv * float(i));
    }
    gl_FragColor = u_color * (sum / float(u_samp));
}
)";
} // namespace

ZoomblurCanvas* ZoomblurCanvas::create() {
    return createAutoreleased<ZoomblurCanvas>([](ZoomblurCanvas* c) { return c->initDefault(); });
}

ZoomblurCanvas* ZoomblurCanvas::createWithZoomValue(int value) {
    return createAutoreleased<ZoomblurCanvas>(
        [=](ZoomblurCanvas* c) { return c->initWithZoomValue(value); });
}

bool ZoomblurCanvas::initDefault() {
    if (!initWithProgram("Shader_ZoomblurCanvas", Vertex::Texture, "mediump", kFrag))
        return false;
    setZoomCenter(Point(0.5f, 0.5f));
    return true;
}

bool ZoomblurCanvas::initWithZoomValue(int value) {
    if (!initDefault())
        return false;
    setZoomValue(value);
    return true;
}

void ZoomblurCanvas::setZoomValue(int value) {
    // Value 0 makes u_zoom 1 and the step zero, so all samples hit the same texel and the picture
    // is unchanged.
    m_nZoomValue = std::clamp(value, 0, 100);
}

void ZoomblurCanvas::setSampRate(float rate) {
    // The upper limit matches the shader's loop bound and has to change with it; the lower one
    // keeps the divisor u_samp above zero.
    m_fSampRate = std::clamp(rate, 5.0f, 30.0f);
}

void ZoomblurCanvas::configProgramUniform(CanvasConfig* config) {
    Canvas::configProgramUniform(config);
    // The shader measures from v_texCoord, so the centre is needed in texture coordinates.
    const Point center = config->getTexFromRefPoint(m_zoomCenter);
    setUniform2f("u_center", center.x, center.y);
    // Maps 0..100 to 1..3. Value 50 gives 2, so the samples spread over half the way to the
    // centre.
    setUniform1f("u_zoom", m_nZoomValue * 2.0f / 100.0f + 1.0f);
    setUniform1i("u_samp", static_cast<int>(m_fSampRate));
}

} // namespace stage
