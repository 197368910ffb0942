/*
 * Takes a rendered text bitmap that arrives through a callback and stores it in the TextBitmap
 * waiting on the same thread. A PendingTextBitmap registers the target in t_pending,
 * initTextBitmap checks the answer and fills the target, and filled then tells whether that
 * worked. The registration must be alive when the answer arrives, and the answer must come on the
 * thread that made it.
 */
#include "stage/platform/TextBitmapCallback.h"

#include "stage/io/Image.h"
#include "stage/platform/Log.h"
#include "stage/platform/TextRenderer.h"

#include <algorithm>

namespace stage {
namespace {
const char* const kTag = "TextBitmap";

thread_local TextBitmap* t_pending = nullptr;

bool anyNegative(const int32_t* values, size_t count) {
    return std::any_of(values, values + count, [](int32_t v) { return v < 0; });
}

// Why the answer cannot be taken; null when it holds together.
const char* fault(const TextBitmapAnswer& a) {
    if (a.width <= 0 || a.height <= 0 || !Image::isSizeAcceptable(a.width, a.height))
        return "size";
    // Dividing avoids an overflow in width * height * 4. At 100 by 50, 20000 bytes give 50 rows
    // and pass, while 19999 give 49 and are refused.
    if (!a.pixels ||
        a.pixelBytes / 4 / static_cast<size_t>(a.width) < static_cast<size_t>(a.height))
        return "pixels shorter than the size";
    if (a.fontAlignment < 0)
        return "negative font alignment";
    if (a.codeCount != a.widthCount)
        return "codes and widths of different lengths";
    if (a.codeCount && (!a.codes || !a.widths))
        return "glyph arrays";
    if (anyNegative(a.codes, a.codeCount) || anyNegative(a.widths, a.widthCount))
        return "negative glyph codes or widths";
    return nullptr;
}
} // namespace

bool initTextBitmap(const TextBitmapAnswer& a) {
    TextBitmap* out = t_pending;
    if (!out) {
        logPrint(LOG_ERROR, kTag, "text bitmap answer with no bitmap waiting for it");
        return false;
    }
    *out = TextBitmap();
    // The target has been reset by now, so a refused answer leaves no earlier data in it.
    if (const char* why = fault(a)) {
        logPrint(LOG_ERROR, kTag,
                 "text bitmap %dx%d (%zu pixel bytes, %zu codes, %zu widths) refused: %s", a.width,
                 a.height, a.pixelBytes, a.codeCount, a.widthCount, why);
        return false;
    }
    out->width = a.width;
    out->height = a.height;
    out->fontAlignment = a.fontAlignment;
    out->pixels.resize(static_cast<size_t>(a.width) * a.height * 4);
    for (size_t i = 0; i < out->pixels.size(); i += 4) {
        const uint32_t word = static_cast<uint32_t>(a.pixels[i]) |
                              static_cast<uint32_t>(a.pixels[i + 1]) << 8 |
                              static_cast<uint32_t>(a.pixels[i + 2]) << 16 |
                              static_cast<uint32_t>(a.pixels[i + 3]) << 24;
        // Input bytes 11 22 33 44 (hex) form the word 44332211, which becomes 33221144 and is
        // stored as 44 11 22 33.
        const uint32_t rotated = (word << 8) | (word >> 24);
        for (int b = 0; b < 4; ++b)
            out->pixels[i + b] = static_cast<uint8_t>(rotated >> (8 * b));
    }
    out->codes.assign(a.codes, a.codes + a.codeCount);
    out->widths.assign(a.widths, a.widths + a.widthCount);
    return true;
}

// The inverse of the rotation in initTextBitmap, which turns these four bytes back into r, g, b,
// a.
void javaPixel(uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint8_t out[4]) {
    // The rotation takes byte 3 to byte 0 and bytes 0..2 one place up.
    out[0] = g;
    out[1] = b;
    out[2] = a;
    out[3] = r;
}

// The earlier target is remembered so that registrations can nest; they must end in reverse order
// for it to be put back correctly.
PendingTextBitmap::PendingTextBitmap(TextBitmap& bitmap) : m_bitmap(bitmap), m_previous(t_pending) {
    m_bitmap = TextBitmap();
    t_pending = &m_bitmap;
}

PendingTextBitmap::~PendingTextBitmap() {
    t_pending = m_previous;
}

bool PendingTextBitmap::filled() const {
    // An accepted answer has a width above 0, since fault refuses the others.
    return m_bitmap.width > 0;
}

} // namespace stage
