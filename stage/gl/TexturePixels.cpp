/*
 * Repacks RGB or RGBA bytes pixel by pixel into the chosen texture format. The output is sized
 * once from the format's bits per pixel, and each case then writes exactly one texel and moves the
 * write position on. Narrow channels keep their top bits, without rounding or dithering.
 */
#include "stage/gl/TexturePixels.h"

#include <cstring>

namespace stage {
namespace {

// Takes the write position by reference so that it advances for the caller; memcpy works at any
// alignment.
void put16(uint8_t*& out, unsigned int v) {
    // GL reads 16-bit texels in the machine's byte order.
    const uint16_t word = static_cast<uint16_t>(v);
    memcpy(out, &word, 2);
    out += 2;
}

} // namespace

std::vector<uint8_t> convertPixels(const uint8_t* src, unsigned int channels, size_t count,
                                   Texture2DPixelFormat format) {
    // Must match what the cases write: four RGB565 pixels need 4 * 16 / 8 = 8 bytes.
    const size_t outSize = count * Texture2D::bitsPerPixelForFormat(format) / 8;
    std::vector<uint8_t> result(outSize);
    uint8_t* out = result.data();
    for (size_t i = 0; i < count; ++i, src += channels) {
        const unsigned int r = src[0], g = src[1], b = src[2];
        const unsigned int a = channels == 4 ? src[3] : 255;
        switch (format) {
        case kTexture2DPixelFormat_RGBA8888:
            *out++ = static_cast<uint8_t>(r);
            *out++ = static_cast<uint8_t>(g);
            *out++ = static_cast<uint8_t>(b);
            *out++ = static_cast<uint8_t>(a);
            break;
        case kTexture2DPixelFormat_RGB888:
            *out++ = static_cast<uint8_t>(r);
            *out++ = static_cast<uint8_t>(g);
            *out++ = static_cast<uint8_t>(b);
            break;
        case kTexture2DPixelFormat_RGB565:
            // For example 255, 128, 0 becomes 31, 32, 0 and packs to 0xFC00.
            put16(out, ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
            break;
        case kTexture2DPixelFormat_RGBA4444:
            put16(out, ((r >> 4) << 12) | ((g >> 4) << 8) | ((b >> 4) << 4) | (a >> 4));
            break;
        case kTexture2DPixelFormat_RGB5A1:
            // Alpha keeps one bit: 128 and above gives 1, 127 and below gives 0.
            put16(out, ((r >> 3) << 11) | ((g >> 3) << 6) | ((b >> 3) << 1) | (a >> 7));
            break;
        case kTexture2DPixelFormat_A8:
            *out++ = static_cast<uint8_t>(a);
            break;
        // The weights add up to 1000 and the 500 rounds to nearest: white stays 255, pure red
        // gives 76745 / 1000 = 76.
        case kTexture2DPixelFormat_I8:
            *out++ = static_cast<uint8_t>((r * 299 + g * 587 + b * 114 + 500) / 1000);
            break;
        case kTexture2DPixelFormat_AI88:
            *out++ = static_cast<uint8_t>((r * 299 + g * 587 + b * 114 + 500) / 1000);
            *out++ = static_cast<uint8_t>(a);
            break;
        }
    }
    return result;
}

} // namespace stage
