#pragma once
// A glyph of one size: the character code's low 20 bits with the integer font size
// above them.
#include <cstdint>

namespace stage {

inline uint32_t glyphKey(uint32_t code, float fontSize) {
    return (code & 0xFFFFFu) | (static_cast<uint32_t>(static_cast<int>(fontSize)) << 20);
}

} // namespace stage
