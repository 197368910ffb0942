// The value scramblers: exact inversion for every length and every number, including
// the numbers whose plain rotation is a NaN the script runtime would not keep.
#include "lua_normal/QnValueScramble.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>

namespace {

uint64_t bitsOf(double d) {
    uint64_t b;
    memcpy(&b, &d, sizeof b);
    return b;
}

uint64_t rotr(uint64_t bits, int k) {
    auto word = [k](uint32_t w) { return (w >> k) | (w << (32 - k)); };
    return static_cast<uint64_t>(word(static_cast<uint32_t>(bits >> 32))) << 32 |
           word(static_cast<uint32_t>(bits));
}

// What the script runtime keeps of a bit pattern: every NaN becomes its one NaN.
uint64_t asScriptKeepsIt(uint64_t bits) {
    return QnIsScriptNumber(bits) ? bits : kScriptNaNBits;
}

void expectRoundTrip(uint64_t input) {
    uint64_t x = asScriptKeepsIt(input);
    uint64_t encoded = QnEncodeVarNumber(x);
    ASSERT_TRUE(QnIsScriptNumber(encoded)) << std::hex << input;
    ASSERT_EQ(x, QnDecodeVarNumber(encoded)) << std::hex << input;
    // Where the plain rotation is kept by the runtime, the result is that rotation, so
    // numbers encoded before still decode.
    uint64_t plain = rotr(x, getVarRotation());
    if (QnIsScriptNumber(plain)) {
        ASSERT_EQ(plain, encoded) << std::hex << input;
        ASSERT_EQ(x, QnDecodeVarNumber(plain)) << std::hex << input;
    }
}

TEST(ValueScrambleTest, NumbersRoundTripForEveryBitPattern) {
    const double specials[] = {0.0,
                               -0.0,
                               1.0,
                               -1.5,
                               3.141592653589793,
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::denorm_min(),
                               std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::lowest()};
    for (double d : specials)
        expectRoundTrip(bitsOf(d));
    expectRoundTrip(0x7ff8dead0000beefull);

    std::mt19937_64 random(20240611);
    int walked = 0;
    for (int i = 0; i < 4000000; ++i) {
        uint64_t bits = random();
        // Every other pattern is steered to where rotations land on NaN exponents.
        if (i % 2)
            bits |= rotr(0x7FF0000000000000ull, 32 - getVarRotation());
        expectRoundTrip(bits);
        uint64_t x = asScriptKeepsIt(bits);
        if (!QnIsScriptNumber(rotr(x, getVarRotation())))
            ++walked;
    }
    // The steering does reach the patterns that need more than one rotation.
    EXPECT_GT(walked, 1000);
}

TEST(ValueScrambleTest, NumbersRoundTripForEveryRotation) {
    int kept = getVarRotation();
    std::mt19937_64 random(7);
    for (int k = 1; k <= 31; ++k) {
        setVarRotation(k);
        for (int i = 0; i < 20000; ++i)
            expectRoundTrip(random() | (i % 2 ? 0x7FF0000000000000ull : 0));
    }
    setVarRotation(kept);
}

TEST(ValueScrambleTest, BytesRoundTripForEveryLength) {
    for (int k : {1, 7, kDefaultVarRotation, 16, 31}) {
        int kept = getVarRotation();
        setVarRotation(k);
        for (size_t length = 0; length <= 9; ++length) {
            std::string plain;
            for (size_t i = 0; i < length; ++i)
                plain += static_cast<char>(0x80 + 11 * i + k);
            std::string s = plain;
            QnEncodeVarBytes(reinterpret_cast<unsigned char*>(&s[0]), s.size());
            if (length > 0 && k % (8 * (length < 4 ? length : 4)) != 0) {
                EXPECT_NE(plain, s) << k << "/" << length;
            }
            QnDecodeVarBytes(reinterpret_cast<unsigned char*>(&s[0]), s.size());
            EXPECT_EQ(plain, s) << k << "/" << length;
        }
        setVarRotation(kept);
    }
}

TEST(ValueScrambleTest, TrailingBytesRotateWithinTheirOwnBits) {
    int kept = getVarRotation();
    setVarRotation(3);
    // Words and the tail: 0x00000008 -> 0x00000001; the 1-byte tail 0x08 -> 0x01.
    unsigned char b[5] = {0x08, 0, 0, 0, 0x08};
    QnEncodeVarBytes(b, 5);
    EXPECT_EQ(0x01, b[0]);
    EXPECT_EQ(0x01, b[4]);
    // A 2-byte tail 0x0001 rotated right by 3 within 16 bits is 0x2000.
    unsigned char t[2] = {0x01, 0x00};
    QnEncodeVarBytes(t, 2);
    EXPECT_EQ(0x00, t[0]);
    EXPECT_EQ(0x20, t[1]);
    setVarRotation(kept);
}

TEST(ValueScrambleTest, TextScrambler) {
    EXPECT_EQ("dhl", QnEncodeStr("abc"));
    EXPECT_EQ("abc", QnDecodeStr("dhl"));
    for (const char* s : {"", "Z", "0", "Quarn2013",
                          "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"})
        EXPECT_EQ(s, QnDecodeStr(QnEncodeStr(s).c_str())) << s;
}

} // namespace
