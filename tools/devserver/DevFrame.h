#pragma once
// The game server's frame, written here on its own: a big-endian 32-bit total length
// (header included) and message type, then the body XORed with (length mod modulus).
#include <cstdint>
#include <string>

namespace devserver {

constexpr int kHeaderLength = 8;
constexpr int kMaxFrameLength = 81920;

// The header with these fields, whatever they are (faults use lengths out of range).
std::string encodeHeader(int32_t length, int32_t type);
// A whole frame around body.
std::string encodeFrame(int32_t type, const std::string& body, int modulus);
// XORs body bytes in place with the key of a frame of total length.
void scrambleBody(char* body, size_t n, uint32_t length, int modulus);

struct Frame {
    int32_t type = 0;
    std::string body; // unscrambled
};

// Frames sent by a client, cut from the bytes as they arrive.
class FrameReader {
public:
    enum Result { kFrame, kNeedMore, kBadLength };

    explicit FrameReader(int modulus) : m_modulus(modulus) {}

    void feed(const char* data, size_t n);
    // The next complete frame, or why there is none. After kBadLength the stream is
    // unusable.
    Result next(Frame& frame);

private:
    int m_modulus;
    std::string m_bytes;
    size_t m_offset = 0;
};

} // namespace devserver
