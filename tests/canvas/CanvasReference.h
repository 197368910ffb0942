#pragma once
// The CPU side of the canvas effect tests: a test picture, nearest-texel sampling as the
// GPU does it, and the comparison of a drawn frame with a reference computed per pixel.
#include "stage/base/Color.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace canvastest {

using Rgba = std::array<float, 4>;

// A premultiplied picture (RGBA rows top-down) with opaque, clear and partly covered
// texels, so that alpha edges and colour edges both occur.
struct Picture {
    int width, height;
    std::vector<uint8_t> bytes;

    Picture(int w, int h) : width(w), height(h), bytes(static_cast<size_t>(w) * h * 4) {
        uint32_t seed = 12345;
        const uint8_t alphas[] = {255, 255, 0, 128, 200, 255};
        for (size_t i = 0; i < bytes.size(); i += 4) {
            seed = seed * 1103515245u + 12345u;
            const uint8_t a = alphas[(seed >> 16) % 6];
            for (int c = 0; c < 3; ++c) {
                seed = seed * 1103515245u + 12345u;
                bytes[i + c] = static_cast<uint8_t>(a ? ((seed >> 16) % (a + 1)) : 0);
            }
            bytes[i + 3] = a;
        }
    }
    Rgba texel(int col, int row) const {
        col = std::clamp(col, 0, width - 1);
        row = std::clamp(row, 0, height - 1);
        const size_t i = (static_cast<size_t>(row) * width + col) * 4;
        return {bytes[i] / 255.f, bytes[i + 1] / 255.f, bytes[i + 2] / 255.f, bytes[i + 3] / 255.f};
    }
};

// Samples at texture coordinate (u, v) as nearest filtering with clamping does; marks
// the result ambiguous when the coordinate lies on an edge between two texels.
struct Sampler {
    const Picture& picture;
    bool ambiguous = false;

    static bool onEdge(float t, int size) {
        const float nearest = std::round(t);
        return nearest > 0 && nearest < size && std::fabs(t - nearest) < 1e-3f;
    }
    Rgba operator()(float u, float v) {
        const float col = u * picture.width, row = v * picture.height;
        if (onEdge(col, picture.width) || onEdge(row, picture.height))
            ambiguous = true;
        return picture.texel(static_cast<int>(std::floor(col)), static_cast<int>(std::floor(row)));
    }
};

// The reference of one fragment: pixel (x, y) of the picture drawn one texel a pixel at
// the origin (GL coordinates); false when the fragment is discarded.
using Reference = std::function<bool(Sampler& sample, int x, int y, Rgba& out)>;

inline Rgba mix(const Rgba& a, float wa, const Rgba& b, float wb) {
    return {a[0] * wa + b[0] * wb, a[1] * wa + b[1] * wb, a[2] * wa + b[2] * wb,
            a[3] * wa + b[3] * wb};
}

inline uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

} // namespace canvastest
