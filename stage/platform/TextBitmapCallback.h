#pragma once
// The native side of the text renderer's answer. The platform's createTextBitmap answers
// by calling nativeInitBitmapDC2(width, height, pixels, fontAlign, codes, widths) on the
// engine's Java bitmap class; whatever renders the text (the Java side on a phone,
// FreeType here) hands those arguments to initTextBitmap, which checks them and fills
// the bitmap that the calling thread's createTextBitmap is waiting for.
#include <cstddef>
#include <cstdint>

namespace stage {

struct TextBitmap;

// The callback's arguments as the Java side passes them.
struct TextBitmapAnswer {
    int width = 0;
    int height = 0;
    // width * height pixels of 4 bytes in the Java bitmap's byte order (see javaPixel).
    const uint8_t* pixels = nullptr;
    size_t pixelBytes = 0;
    int fontAlignment = 0;
    // One code and one advance width per glyph, left to right.
    const int32_t* codes = nullptr;
    size_t codeCount = 0;
    const int32_t* widths = nullptr;
    size_t widthCount = 0;
};

// Fills the pending bitmap of this thread with the answer, its pixels turned into RGBA
// bytes: each pixel is read as a little-endian 32-bit word and rotated left by 8 bits.
// An answer that does not hold together (no size, fewer pixel bytes than the size needs,
// codes and widths that do not pair up, negative values), or one that arrives while
// nothing is pending, is refused with a log line and leaves the bitmap empty.
bool initTextBitmap(const TextBitmapAnswer& answer);

// The 4 bytes the Java side writes for an RGBA pixel: the word that the rotation above
// turns into those bytes.
void javaPixel(uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint8_t out[4]);

// The bitmap that initTextBitmap fills while this object lives (one per createTextBitmap
// call, on the thread that makes it). The bitmap starts empty.
class PendingTextBitmap {
public:
    explicit PendingTextBitmap(TextBitmap& bitmap);
    ~PendingTextBitmap();
    PendingTextBitmap(const PendingTextBitmap&) = delete;
    PendingTextBitmap& operator=(const PendingTextBitmap&) = delete;

    // Whether an answer was accepted.
    bool filled() const;

private:
    TextBitmap& m_bitmap;
    TextBitmap* m_previous;
};

} // namespace stage
