/*
 * Builds frames for sending and cuts received bytes back into frames. The key depends on the total
 * length alone, so both directions share scrambleBody, and applying it twice restores the body.
 * FrameReader keeps unread bytes between calls: feed appends, and next is called until it reports
 * something other than a frame.
 */
#include "DevFrame.h"

namespace devserver {
namespace {
void putBig(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xff);
}

uint32_t getBig(const char* p) {
    // Read as unsigned, since a plain char may be signed and a byte of 0x80 or more would then
    // spread ones over the higher bits.
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
}
} // namespace

std::string encodeHeader(int32_t length, int32_t type) {
    std::string out;
    putBig(out, static_cast<uint32_t>(length));
    putBig(out, static_cast<uint32_t>(type));
    return out;
}

void scrambleBody(char* body, size_t n, uint32_t length, int modulus) {
    // With a modulus of 10, a frame of 21 bytes has key 1. The modulus must not be 0; parseOptions
    // accepts positive values only.
    const auto key = static_cast<char>(length % static_cast<uint32_t>(modulus));
    for (size_t i = 0; i < n; ++i)
        body[i] ^= key;
}

std::string encodeFrame(int32_t type, const std::string& body, int modulus) {
    const auto length = static_cast<uint32_t>(kHeaderLength + body.size());
    std::string out = encodeHeader(static_cast<int32_t>(length), type);
    out += body;
    scrambleBody(&out[kHeaderLength], body.size(), length, modulus);
    return out;
}

void FrameReader::feed(const char* data, size_t n) {
    // Drop what was read once it is all of the bytes or a good part of them.
    if (m_offset > 0 && (m_offset == m_bytes.size() || m_offset > kMaxFrameLength)) {
        m_bytes.erase(0, m_offset);
        m_offset = 0;
    }
    m_bytes.append(data, n);
}

FrameReader::Result FrameReader::next(Frame& frame) {
    const size_t held = m_bytes.size() - m_offset;
    if (held < kHeaderLength)
        return kNeedMore;
    const char* head = m_bytes.data() + m_offset;
    const uint32_t length = getBig(head);
    // The length is unsigned, so a negative one from the wire shows up as a huge number and fails
    // the upper limit. The offset does not move, so later calls report the same result.
    if (length < kHeaderLength || length > kMaxFrameLength)
        return kBadLength;
    if (held < length)
        return kNeedMore;
    frame.type = static_cast<int32_t>(getBig(head + 4));
    frame.body.assign(head + kHeaderLength, length - kHeaderLength);
    scrambleBody(&frame.body[0], frame.body.size(), length, m_modulus);
    m_offset += length;
    return kFrame;
}

} // namespace devserver
