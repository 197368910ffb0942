/*
 * Converts between UTF-8 and UTF-32 one code point at a time, without ever failing. Both
 * directions put the same replacement code in place of what is not valid, so decoded text can
 * always be encoded again.
 */
#include "stage/io/Utf8.h"

namespace stage {
namespace {
constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}
} // namespace

std::u32string utf8ToUtf32(const std::string& text) {
    std::u32string codes;
    // Enough for any input, as each code uses up at least one byte.
    codes.reserve(text.size());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t length;
        char32_t code;
        // The smallest value that needs this many bytes. It exposes overlong forms: C1 81 decodes
        // to 0x41, which is below 0x80.
        char32_t minimum;
        if (lead < 0x80) {
            codes.push_back(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07, minimum = 0x10000;
        } else {
            // A continuation byte without a lead, or a byte from F8 up.
            codes.push_back(kReplacement);
            ++i;
            continue;
        }
        size_t k = 1;
        for (; k < length && i + k < n; ++k) {
            const unsigned char c = static_cast<unsigned char>(text[i + k]);
            if (!isContinuation(c))
                break;
            // Each continuation byte adds six bits: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
            code = (code << 6) | (c & 0x3F);
        }
        // k counts the bytes that belonged together. For E2 82 41 it stops at 2, so one
        // replacement is stored and 41 is then read as 'A'.
        if (k < length || code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            codes.push_back(kReplacement);
            // Resume at the first byte that did not belong to the sequence.
            i += k;
            continue;
        }
        codes.push_back(code);
        i += length;
    }
    return codes;
}

std::string utf32ToUtf8(const std::u32string& codes) {
    std::string text;
    text.reserve(codes.size());
    for (char32_t code : codes) {
        // Replaced before the length is chosen, so the substitute is encoded by the three-byte
        // branch.
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            code = kReplacement;
        if (code < 0x80) {
            text += static_cast<char>(code);
        } else if (code < 0x800) {
            text += static_cast<char>(0xC0 | (code >> 6));
            text += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            // For example, 0x20AC becomes E2 82 AC.
            text += static_cast<char>(0xE0 | (code >> 12));
            text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            text += static_cast<char>(0xF0 | (code >> 18));
            text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return text;
}

} // namespace stage
