/*
 * Recolours each texel with three vectors that shift, scale and add, uploaded as uniforms in
 * configProgramUniform. The init methods load the program first and only then run the setters,
 * which turn 0..255 colours into fractions. setBrightness, setColorRate and the single setters
 * write the same vectors, so the later call wins wherever they overlap.
 */
#include "effects/ColorfulCanvas.h"

namespace stage {
namespace {
// Both added terms are multiplied by the texel's alpha, so a texel of all zeros stays all zeros.
const char* const kFrag = R"(
uniform vec4 u_multiColor;
uniform vec4 u_plusColor;
uniform vec4 u_standColor;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    gl_FragColor = u_color * (u_multiColor * (c + u_standColor * c.a) + u_plusColor * c.a);
}
)";

constexpr Color3B kBlack{0, 0, 0};
constexpr Color3B kWhite{255, 255, 255};
// Together with white as the factor and black as the anchor this gives scale 1 and additions of 0,
// the identity.
const Color4F kNoOffset{0, 0, 0, 0};
} // namespace

ColorfulCanvas* ColorfulCanvas::create() {
    return createAutoreleased<ColorfulCanvas>([](ColorfulCanvas* c) { return c->initDefault(); });
}

ColorfulCanvas* ColorfulCanvas::createWithColor(const Color3B& color) {
    return createAutoreleased<ColorfulCanvas>(
        [&](ColorfulCanvas* c) { return c->initWithColors(color, kNoOffset, kBlack); });
}

ColorfulCanvas* ColorfulCanvas::createWithBrightness(int brightness, int contrast) {
    return createAutoreleased<ColorfulCanvas>(
        [=](ColorfulCanvas* c) { return c->initWithBrightness(brightness, contrast); });
}

ColorfulCanvas* ColorfulCanvas::createWithColorRate(const Color3B& color, int rate) {
    return createAutoreleased<ColorfulCanvas>([&](ColorfulCanvas* c) {
        if (!c->initWithColors(kWhite, kNoOffset, kBlack))
            return false;
        c->setColorRate(color, rate);
        return true;
    });
}

bool ColorfulCanvas::initWithColors(const Color3B& color, const Color4F& offset,
                                    const Color3B& anchor) {
    if (!initWithProgram("Shader_ColorfulCanvas", Vertex::Texture, "lowp", kFrag))
        return false;
    setColor(color);
    setColorOffset(offset);
    setColorAnchor(anchor);
    return true;
}

bool ColorfulCanvas::initDefault() {
    return initWithColors(kWhite, kNoOffset, kBlack);
}

bool ColorfulCanvas::initWithBrightness(int brightness, int contrast) {
    if (!initDefault())
        return false;
    setBrightness(brightness, contrast);
    return true;
}

void ColorfulCanvas::setBrightness(int brightness, int contrast) {
    // Shifts half intensity to 0, scales, then shifts back. Brightness 20 and contrast 50 give x =
    // -0.3 and y = 1.5, so an opaque 0.5 becomes 0.2 * 1.5 + 0.5 = 0.8. The recorded colour,
    // offset and anchor are not touched.
    const float x = brightness / 100.0f - 0.5f;
    const float y = contrast / 100.0f + 1.0f;
    m_standColor = Color4F(x, x, x, 0);
    m_multiColor = Color4F(y, y, y, 1);
    m_plusColor = Color4F(0.5f, 0.5f, 0.5f, 0);
}

void ColorfulCanvas::setColorRate(const Color3B& color, int rate) {
    const float r = rate / 100.0f;
    // Rate 50 gives m = 127 (127.5 cut off) plus half of the tint colour as offset. The rate has
    // to stay within 0..100 for the result to fit the byte.
    const auto m = static_cast<uint8_t>(static_cast<int>((1.0f - r) * 255));
    setColor(Color3B(m, m, m));
    setColorOffset(Color4F(color.r * r, color.g * r, color.b * r, 0));
    // Clears a shift left by setBrightness or an anchor, which would otherwise be scaled into the
    // tint.
    m_standColor = Color4F(0, 0, 0, 0);
}

void ColorfulCanvas::setColor(const Color3B& color) {
    m_color = color;
    // Factor 1 for alpha keeps the texel's own transparency.
    m_multiColor = Color4F(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, 1);
}

void ColorfulCanvas::setColorOffset(const Color4F& offset) {
    m_colorOffset = offset;
    // The offset's alpha is recorded but not applied.
    m_plusColor = Color4F(offset.r / 255.0f, offset.g / 255.0f, offset.b / 255.0f, 0);
}

void ColorfulCanvas::setColorAnchor(const Color3B& anchor) {
    m_colorAnchor = anchor;
    // Negated so that the shader subtracts the anchor: an opaque channel equal to it becomes 0
    // before scaling and ends as the offset alone.
    m_standColor = Color4F(-anchor.r / 255.0f, -anchor.g / 255.0f, -anchor.b / 255.0f, 0);
}

void ColorfulCanvas::configProgramUniform(CanvasConfig* config) {
    Canvas::configProgramUniform(config);
    // Passes the address of the first component, so the four floats of Color4F must lie side by
    // side.
    setUniform4f("u_multiColor", &m_multiColor.r);
    setUniform4f("u_plusColor", &m_plusColor.r);
    setUniform4f("u_standColor", &m_standColor.r);
}

} // namespace stage
