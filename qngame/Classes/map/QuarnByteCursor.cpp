/*
 * Reads ask take() for room before they touch the data, so one that does not fit yields 0 or false
 * and leaves the position unmoved.
 */
#include "map/QuarnByteCursor.h"

bool QuarnByteCursor::take(size_t n) {
    // Subtracting cannot wrap, since m_pos never passes m_size, whereas m_pos + n could for a huge
    // n.
    if (!m_ok || n > m_size - m_pos) {
        m_ok = false;
        return false;
    }
    return true;
}

bool QuarnByteCursor::seek(int64_t offset) {
    // An offset equal to the size is accepted and leaves the cursor at the end.
    if (!m_ok || offset < 0 || static_cast<uint64_t>(offset) > m_size) {
        m_ok = false;
        return false;
    }
    m_pos = static_cast<size_t>(offset);
    return true;
}

int32_t QuarnByteCursor::i32() {
    if (!take(4))
        return 0;
    const unsigned char* p = m_data + m_pos;
    m_pos += 4;
    // Each byte is widened to unsigned before its shift, so a high top byte never shifts into an
    // int's sign: FE FF FF FF gives -2.
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 |
                                static_cast<uint32_t>(p[3]) << 24);
}

int16_t QuarnByteCursor::i16() {
    if (!take(2))
        return 0;
    const unsigned char* p = m_data + m_pos;
    m_pos += 2;
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
}

uint8_t QuarnByteCursor::u8() {
    if (!take(1))
        return 0;
    return m_data[m_pos++];
}

bool QuarnByteCursor::bytes(int64_t n, std::string& out) {
    // The range is tested before the cast, which with a 32-bit size_t could cut a large n down to
    // one that fits.
    if (n < 0 || static_cast<uint64_t>(n) > SIZE_MAX || !take(static_cast<size_t>(n))) {
        m_ok = false;
        return false;
    }
    out.assign(reinterpret_cast<const char*>(m_data + m_pos), static_cast<size_t>(n));
    m_pos += static_cast<size_t>(n);
    return true;
}

bool QuarnByteCursor::skip(int64_t n) {
    if (n < 0 || static_cast<uint64_t>(n) > SIZE_MAX || !take(static_cast<size_t>(n))) {
        m_ok = false;
        return false;
    }
    m_pos += static_cast<size_t>(n);
    return true;
}
