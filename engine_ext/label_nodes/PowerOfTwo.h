#pragma once

namespace stage {

// The smallest power of two not below n (1 for n below 1): the side of a glyph texture.
inline long long nextPowerOfTwo(long long n) {
    long long p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

} // namespace stage
