#pragma once
// Conversion of decoded 8-bit pixels into the memory layout of a texture pixel format.
#include "stage/gl/Texture2D.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace stage {

// src holds count pixels of channels bytes (4: RGBA, 3: RGB). An RGB source is opaque.
std::vector<uint8_t> convertPixels(const uint8_t* src, unsigned int channels, size_t count,
                                   Texture2DPixelFormat format);

} // namespace stage
