/*
 * Scrambles and restores bytecode in place with one repeating 32-bit XOR key. Both directions
 * share apply and differ only in the signature they expect: plain for encoding, scrambled for
 * decoding.
 */
#include "script_support/JitCode.h"

#include <atomic>

namespace {

// Relaxed order is enough because the key publishes no other data between threads.
std::atomic<uint32_t> s_key{kDefaultJitScrambleKey};

const unsigned char kSignature[3] = {0x1B, 'L', 'J'};

unsigned char keyByte(uint32_t key, int i) {
    return static_cast<unsigned char>(key >> (8 * i));
}

// Mask 0 looks for the plain signature, the key for the scrambled one. With key 1 the first byte
// 0x1B is expected as 0x1A.
bool startsWith(const unsigned char* bytes, uint32_t mask) {
    for (int i = 0; i < 3; ++i)
        if (bytes[i] != (kSignature[i] ^ keyByte(mask, i)))
            return false;
    return true;
}

// XOR of every complete little-endian word; a trailing 1 to 3 bytes stay as they are.
void scramble(unsigned char* bytes, size_t length, uint32_t key) {
    size_t words = length / 4;
    for (size_t w = 0; w < words; ++w)
        for (int i = 0; i < 4; ++i)
            bytes[4 * w + i] ^= keyByte(key, i);
}

int apply(unsigned char* bytes, size_t length, uint32_t signatureMask) {
    // Four bytes are the least that hold both the signature and one complete word to XOR.
    if (!bytes || length <= 3 || !startsWith(bytes, signatureMask))
        return 0;
    scramble(bytes, length, getJitScrambleKey());
    return 1;
}

} // namespace

uint32_t getJitScrambleKey() {
    return s_key.load(std::memory_order_relaxed);
}

bool setJitScrambleKey(uint32_t key) {
    if ((key & 0xFFFFFFu) == 0)
        return false;
    s_key.store(key, std::memory_order_relaxed);
    return true;
}

int jit_encode(unsigned char* bytes, size_t length) {
    return apply(bytes, length, 0);
}

int jit_decode(unsigned char* bytes, size_t length) {
    return apply(bytes, length, getJitScrambleKey());
}
