/*
 * Defines plain colour values, with byte or float channels, and the blend factors used to draw
 * them. Default colours are opaque white, which leaves a texture unchanged when multiplied with
 * it.
 */
#pragma once
#include <cstdint>

namespace stage {

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_)
        : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Maps 0..255 to 0..1, so 51 becomes 0.2. Explicit, so the change of range shows at the call.
    explicit Color4F(const Color4B& c)
        : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}
};

// A colour scaled by an opacity, as a premultiplied texture expects it.
constexpr Color3B premultipliedColor(const Color3B& c, uint8_t opacity) {
    // The product is computed as int, so 255 * 255 does not overflow a byte. Division truncates:
    // 200 at opacity 128 gives 25600 / 255 = 100, and opacity 255 keeps the channel as it is.
    return Color3B(static_cast<uint8_t>(c.r * opacity / 255),
                   static_cast<uint8_t>(c.g * opacity / 255),
                   static_cast<uint8_t>(c.b * opacity / 255));
}

namespace colors {
constexpr Color3B WHITE{255, 255, 255};
constexpr Color3B BLACK{0, 0, 0};
constexpr Color3B RED{255, 0, 0};
constexpr Color3B GREEN{0, 255, 0};
constexpr Color3B BLUE{0, 0, 255};
} // namespace colors

// Source and destination factors of glBlendFunc.
struct BlendFunc {
    // Neither factor has a default, so set both when creating one.
    unsigned int src;
    unsigned int dst;
};

} // namespace stage
