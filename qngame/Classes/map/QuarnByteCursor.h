#pragma once
// A little-endian cursor over the bytes of a map or object file. Every read is checked
// against the end of the data; the first read that does not fit marks the cursor failed
// and every later read fails too, so a parser checks once after a group of reads.
#include <cstddef>
#include <cstdint>
#include <string>

class QuarnByteCursor {
public:
    QuarnByteCursor(const unsigned char* data, size_t size) : m_data(data), m_size(size) {}

    bool ok() const { return m_ok; }
    size_t position() const { return m_pos; }
    size_t remaining() const { return m_ok ? m_size - m_pos : 0; }

    // Moves to an offset read from the file; false for a negative one or one past the end.
    bool seek(int64_t offset);
    int32_t i32();
    int16_t i16();
    uint8_t u8();
    // n bytes as a string; false for a negative n or one that does not fit.
    bool bytes(int64_t n, std::string& out);
    bool skip(int64_t n);

private:
    bool take(size_t n);

    const unsigned char* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_ok = true;
};
