#pragma once
// The body scramble of the server frame: every body byte is XORed with one key byte, the
// frame's total length modulo the protocol's scrambling modulus. The same operation
// scrambles and unscrambles; the header is never scrambled. The modulus is a setting
// shared with the game server.
#include <cstdint>
#include <cstring>

namespace QnNsThread {

constexpr int kQnScrambleModulusDefault = 251;

int qnScrambleModulus();
// A positive modulus; takes effect for the frames cut or built from then on.
void qnSetScrambleModulus(int modulus);

inline unsigned char qnScrambleKey(int frameLength, int modulus) {
    return static_cast<unsigned char>(frameLength % modulus);
}

// Copies n body bytes from src to dst (which may be src), unscrambling them on the way.
// Inline: the receive path calls it for every frame, most of them small.
inline void qnScrambleCopy(char* dst, const char* src, int n, unsigned char key) {
    // Eight bytes at a time, then the rest.
    const uint64_t keys = key * 0x0101010101010101ULL;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, src + i, 8);
        word ^= keys;
        std::memcpy(dst + i, &word, 8);
    }
    for (; i < n; ++i)
        dst[i] = static_cast<char>(src[i] ^ key);
}
// Scrambles (or unscrambles) n body bytes in place.
inline void qnScramble(char* body, int n, unsigned char key) {
    qnScrambleCopy(body, body, n, key);
}

} // namespace QnNsThread
