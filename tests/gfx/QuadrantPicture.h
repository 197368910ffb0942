#pragma once
// A 2x2 picture whose corners are told apart by colour: red upper-left, green
// upper-right, blue lower-left, white lower-right (RGBA rows top-down).
#include "stage/base/Color.h"

#include <cstdint>
#include <vector>

namespace gfxtest {

inline const std::vector<uint8_t>& quadrantPixels() {
    static const std::vector<uint8_t> pixels = {255, 0, 0,   255, 0,   255, 0,   255,
                                                0,   0, 255, 255, 255, 255, 255, 255};
    return pixels;
}

constexpr stage::Color4B kRed{255, 0, 0, 255};
constexpr stage::Color4B kGreen{0, 255, 0, 255};
constexpr stage::Color4B kBlue{0, 0, 255, 255};
constexpr stage::Color4B kWhite{255, 255, 255, 255};
constexpr stage::Color4B kBlack{0, 0, 0, 255};

} // namespace gfxtest
