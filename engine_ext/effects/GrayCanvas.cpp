/*
 * Blends each texel linearly with its weighted brightness, the stored percentage reaching the
 * shader as a fraction.
 */
#include "effects/GrayCanvas.h"

#include <algorithm>

namespace stage {
namespace {
// The weights add up to 1, so grays keep their brightness, and alpha comes out unchanged. Opaque
// red at level 50 becomes about (0.65, 0.15, 0.15).
const char* const kFrag = R"(
uniform float u_graylevel;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    float g = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    gl_FragColor = u_color * (vec4(g, g, g, c.a) * u_graylevel + c * (1.0 - u_graylevel));
}
)";
} // namespace

GrayCanvas* GrayCanvas::create(int level) {
    return createAutoreleased<GrayCanvas>(
        [=](GrayCanvas* c) { return c->initWithGrayLevel(level); });
}

bool GrayCanvas::initWithGrayLevel(int level) {
    if (!initWithProgram("Shader_GrayCanvas", Vertex::Texture, "lowp", kFrag))
        return false;
    setGrayLevel(level);
    return true;
}

void GrayCanvas::setGrayLevel(int level) {
    m_nGrayLevel = std::clamp(level, 0, 100);
}

void GrayCanvas::configProgramUniform(CanvasConfig* config) {
    Canvas::configProgramUniform(config);
    setUniform1f("u_graylevel", m_nGrayLevel / 100.0f);
}

} // namespace stage
