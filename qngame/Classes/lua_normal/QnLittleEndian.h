#pragma once
// Little-endian reads of the wire formats, independent of the host's byte order.
#include <cstdint>

// The unsigned value of the width (0 to 8) bytes at p.
inline uint64_t qnReadLittleEndian(const unsigned char* p, int width) {
    uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}
