#pragma once
// Bounded little-endian reader over one section of a cspx file. A read past the limit
// does not touch memory: it fails the reader, and every later read fails too, so a
// parser checks once at the end of an entry. The first cause is kept for the log.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace stage {

class SWFEntryReader {
public:
    SWFEntryReader() = default;
    SWFEntryReader(const uint8_t* data, size_t length) { loadCspBuffer(data, length); }

    void loadCspBuffer(const uint8_t* data, size_t length) {
        m_pStart = m_pCurrent = data;
        m_pLimit = data + length;
        m_szFailure = nullptr;
    }

    // T is uint16_t, uint32_t, int32_t or float. Zero and false once the reader failed.
    template <typename T> bool read(T& out) {
        out = T();
        if (m_szFailure)
            return false;
        if (static_cast<size_t>(m_pLimit - m_pCurrent) < sizeof(T)) {
            fail("CSP Data Limited!");
            return false;
        }
        std::memcpy(&out, m_pCurrent, sizeof(T)); // the file and every target are little-endian
        m_pCurrent += sizeof(T);
        return true;
    }
    template <typename T> T read() {
        T value;
        read(value);
        return value;
    }

    // Marks the reader failed with cause unless it failed already.
    void fail(const char* cause) {
        if (!m_szFailure)
            m_szFailure = cause;
    }
    bool failed() const { return m_szFailure != nullptr; }
    const char* failure() const { return m_szFailure; }
    size_t offset() const { return static_cast<size_t>(m_pCurrent - m_pStart); }

private:
    const uint8_t* m_pStart = nullptr;
    const uint8_t* m_pLimit = nullptr;
    const uint8_t* m_pCurrent = nullptr;
    const char* m_szFailure = nullptr;
};

} // namespace stage
