/*
 * Scrambles bytes and numbers by rotation and text by a shift. The byte and number forms share one
 * atomic rotation count and meet in rotateBytes, which assembles groups of up to four bytes,
 * lowest byte first; encoding turns right, decoding left. The text form ignores that count and
 * depends on the text's length and each character's position.
 */
#include "lua_normal/QnValueScramble.h"

#include "stage/base/Assert.h"

#include <atomic>
#include <cstring>

namespace {

std::atomic<int> s_rotation{kDefaultVarRotation};

enum class Direction { Right, Left };

// Rotates the low `bits` bits of value by k (0 <= k < bits).
uint32_t rotate(uint32_t value, int bits, int k, Direction direction) {
    // Also keeps the shift by bits - k below 32, since shifting a 32-bit value by its full width
    // is undefined.
    if (k == 0)
        return value;
    uint32_t mask = bits == 32 ? 0xFFFFFFFFu : ((1u << bits) - 1);
    value &= mask;
    uint32_t rotated = direction == Direction::Right ? (value >> k) | (value << (bits - k))
                                                     : (value << k) | (value >> (bits - k));
    return rotated & mask;
}

void rotateGroup(unsigned char* bytes, int count, Direction direction) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    int bits = 8 * count;
    // The count is reduced to the group's width: with 13, a single trailing byte turns by 13 % 8 =
    // 5.
    value = rotate(value, bits, getVarRotation() % bits, direction);
    for (int i = 0; i < count; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

void rotateBytes(unsigned char* bytes, size_t length, Direction direction) {
    size_t words = length / 4;
    for (size_t w = 0; w < words; ++w)
        rotateGroup(bytes + 4 * w, 4, direction);
    int rest = static_cast<int>(length % 4);
    if (rest)
        rotateGroup(bytes + 4 * words, rest, direction);
}

uint64_t rotateNumber(uint64_t bits, Direction direction) {
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    rotateBytes(bytes, 8, direction);
    uint64_t out = 0;
    for (int i = 0; i < 8; ++i)
        out |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    return out;
}

// Applies the rotation until the pattern is a number the runtime keeps. The rotation
// is a permutation of finite order, so the walk comes back to its start at the latest.
uint64_t walk(uint64_t bits, Direction direction) {
    // Without this the loop might never end: a pattern of all ones is a NaN that every rotation
    // maps to itself.
    if (!QnIsScriptNumber(bits))
        bits = kScriptNaNBits;
    uint64_t out = bits;
    do {
        out = rotateNumber(out, direction);
    } while (!QnIsScriptNumber(out));
    return out;
}

int alphabetIndex(unsigned char c) {
    if (c <= 64)
        return c - 48;
    if (c <= 96)
        return c - 55;
    return c - 61;
}

char alphabetChar(int64_t v) {
    if (v < 10)
        return static_cast<char>(v + 48);
    if (v < 36)
        return static_cast<char>(v + 55);
    return static_cast<char>(v + 61);
}

std::string shift(const char* s, int sign) {
    size_t n = strlen(s);
    std::string out(n, '\0');
    for (size_t i = 0; i < n; ++i) {
        // Positions count from 1. In "AB" n is 2, so A (10) moves by 2 to 12, C, and B (11) by 4
        // to 15, F.
        int64_t v = alphabetIndex(static_cast<unsigned char>(s[i])) +
                    sign * static_cast<int64_t>(n) * static_cast<int64_t>(i + 1);
        v %= 62;
        // The remainder of a negative number is negative or zero in C++. Decoding "0" gives 0 - 1
        // = -1, lifted here to 61, which is z.
        if (sign < 0 && v < 0)
            v += 62;
        out[i] = alphabetChar(v);
    }
    return out;
}

} // namespace

int getVarRotation() {
    return s_rotation.load(std::memory_order_relaxed);
}

void setVarRotation(int k) {
    STAGE_ASSERT(k >= 1 && k <= 31, "encode_var rotation must lie in 1..31");
    s_rotation.store(k, std::memory_order_relaxed);
}

void QnEncodeVarBytes(unsigned char* bytes, size_t length) {
    rotateBytes(bytes, length, Direction::Right);
}

void QnDecodeVarBytes(unsigned char* bytes, size_t length) {
    rotateBytes(bytes, length, Direction::Left);
}

bool QnIsScriptNumber(uint64_t bits) {
    bool nan = (bits & 0x7FF0000000000000ull) == 0x7FF0000000000000ull &&
               (bits & 0x000FFFFFFFFFFFFFull) != 0;
    return !nan || bits == kScriptNaNBits;
}

uint64_t QnEncodeVarNumber(uint64_t bits) {
    return walk(bits, Direction::Right);
}

uint64_t QnDecodeVarNumber(uint64_t bits) {
    return walk(bits, Direction::Left);
}

std::string QnEncodeStr(const char* s) {
    return shift(s, 1);
}

std::string QnDecodeStr(const char* s) {
    return shift(s, -1);
}
