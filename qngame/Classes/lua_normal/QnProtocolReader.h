#pragma once
// A bounded cursor over a message body and the number forms of its fields, read
// little-endian: nothing is ever read past the end of the block.
#include "lua_normal/QnLittleEndian.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

class QnProtocolReader {
public:
    QnProtocolReader(const unsigned char* bytes, size_t length)
        : m_bytes(bytes), m_length(length) {}

    // The next n bytes, or null (and nothing consumed) when the block ends before them.
    const unsigned char* take(size_t n) {
        if (m_length - m_pos < n)
            return nullptr;
        const unsigned char* p = m_bytes + m_pos;
        m_pos += n;
        return p;
    }
    // A 16-bit element or byte count; false when the block ends before it.
    bool takeCount(int* count) {
        const unsigned char* p = take(2);
        if (p)
            *count = static_cast<int>(qnReadLittleEndian(p, 2));
        return p != nullptr;
    }
    size_t position() const { return m_pos; }
    size_t remaining() const { return m_length - m_pos; }

private:
    const unsigned char* m_bytes;
    size_t m_length;
    size_t m_pos = 0;
};

// The double whose bit pattern the width bytes at p hold.
inline double qnDoubleFromBytes(const unsigned char* p, int width) {
    uint64_t bits = qnReadLittleEndian(p, width);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The signed 32-bit value of the width (up to 4) bytes at p.
inline int32_t qnInt32FromBytes(const unsigned char* p, int width) {
    return static_cast<int32_t>(static_cast<uint32_t>(qnReadLittleEndian(p, width)));
}
