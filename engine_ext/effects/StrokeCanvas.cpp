/*
 * Finds edges by comparing opposite neighbours of each texel and paints the stroke colour there.
 * The setters only store values; configProgramUniform turns percentages and bytes into fractions
 * and hands over the stroke type that picks the measured quantity.
 */
#include "effects/StrokeCanvas.h"

#include "stage/scene/CanvasConfig.h"

#include <algorithm>

namespace stage {
namespace {
// Squaring makes the direction of an edge irrelevant, and min caps the mix at the full stroke
// colour. At density 12 an alpha step of 0.25 across gives 1 * 0.12 = 0.12, while a full step
// gives 1.92, capped to 1. An unknown type yields -1 for all four neighbours, so the differences
// cancel and no stroke appears.
const char* const kFrag = R"(
uniform vec2 u_pxSize;
uniform vec4 u_strokecolor;
uniform float u_density;
uniform float u_filter;
uniform int u_stype;
float sampleAt(vec2 at) {
    vec4 t = texture2D(u_texture, at);
    if (u_stype == 0)
        return t.a;
    if (u_stype == 1)
        return 0.299 * t.r + 0.587 * t.g + 0.114 * t.b;
    return -1.0;
}
void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    float l = sampleAt(v_texCoord + vec2(-u_pxSize.x, 0.0));
    float u = sampleAt(v_texCoord + vec2(0.0, u_pxSize.y));
    float r = sampleAt(v_texCoord + vec2(u_pxSize.x, 0.0));
    float d = sampleAt(v_texCoord + vec2(0.0, -u_pxSize.y));
    float gx = 4.0 * l - 4.0 * r;
    float gy = 4.0 * u - 4.0 * d;
    float e = min(1.0, (gx * gx + gy * gy) * u_density);
    gl_FragColor = u_color * ((1.0 - e) * u_filter * c + e * u_strokecolor);
}
)";
} // namespace

StrokeCanvas* StrokeCanvas::create(const Color3B& color) {
    return createAutoreleased<StrokeCanvas>(
        [&](StrokeCanvas* c) { return c->initWithColor(color); });
}

bool StrokeCanvas::initWithColor(const Color3B& color) {
    if (!initWithProgram("Shader_StrokeCanvas", Vertex::Texture, "mediump", kFrag))
        return false;
    setStrokeColor(color);
    return true;
}

void StrokeCanvas::setDensity(int density) {
    m_nDensity = std::clamp(density, 0, 100);
}

void StrokeCanvas::setFiltering(int filtering) {
    // At 0 the picture disappears and only the stroke remains; at 100 it keeps its full strength.
    m_nFiltering = std::clamp(filtering, 0, 100);
}

void StrokeCanvas::configProgramUniform(CanvasConfig* config) {
    Canvas::configProgramUniform(config);
    const Size px = config->getPixelSize();
    setUniform2f("u_pxSize", px.width, px.height);
    const float stroke[4] = {m_strokeColor.r / 255.0f, m_strokeColor.g / 255.0f,
                             m_strokeColor.b / 255.0f, 1.0f};
    setUniform4f("u_strokecolor", stroke);
    setUniform1f("u_density", m_nDensity / 100.0f);
    setUniform1f("u_filter", m_nFiltering / 100.0f);
    setUniform1i("u_stype", m_eStrokeType);
}

} // namespace stage
