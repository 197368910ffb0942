#include "effects/BlurCanvas.h"

#include "stage/scene/CanvasConfig.h"

#include <algorithm>

namespace stage {
namespace {
// The loops run over constant bounds (what GLSL ES guarantees): the largest level, 4,
// takes 9 steps a direction. Level 0 would divide by zero in the weights: the texel
// itself is the blur of nothing.
const char* const kFrag = R"(
uniform vec2 u_pxSize;
uniform float u_range;
void main() {
    if (u_range <= 0.0) {
        gl_FragColor = u_color * texture2D(u_texture, v_texCoord);
        return;
    }
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = 0; i < 9; ++i) {
        float t = -u_range + float(i);
        if (t > u_range)
            break;
        for (int j = 0; j < 9; ++j) {
            float v = -u_range + float(j);
            if (v > u_range)
                break;
            float w = 1.0 - (t + v - 0.5) * 0.5 / u_range;
            sum += texture2D(u_texture, v_texCoord + u_pxSize * vec2(t, v)) * w;
            total += w;
        }
    }
    gl_FragColor = u_color * (sum / total);
}
)";
} // namespace

BlurCanvas* BlurCanvas::create(float level) {
    return createAutoreleased<BlurCanvas>(
        [=](BlurCanvas* c) { return c->initWithBlurLevel(level); });
}

bool BlurCanvas::initWithBlurLevel(float level) {
    if (!initWithProgram("Shader_BlurCanvas", Vertex::Texture, "mediump", kFrag))
        return false;
    setBlurLevel(level);
    return true;
}

void BlurCanvas::setBlurLevel(float level) {
    m_fBlurLevel = std::clamp(level, 0.0f, 4.0f);
}

void BlurCanvas::configProgramUniform(CanvasConfig* config) {
    Canvas::configProgramUniform(config);
    const Size px = config->getPixelSize();
    setUniform2f("u_pxSize", px.width, px.height);
    setUniform1f("u_range", m_fBlurLevel);
}

} // namespace stage
