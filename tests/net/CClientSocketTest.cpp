// The socket's big-endian helpers, which the frame header and the send command use.
#include "QnThread/CClientSocket.h"

#include <climits>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct WireCase {
    int value;
    std::vector<unsigned char> bytes;
};

TEST(CClientSocketWire, IntegersAreBigEndianBothWays) {
    // 81920 is 0x00014000, so its bytes are 0, 1, 0x40, 0. For -1 and INT_MIN the top bit is set,
    // which shows that the sign survives the way through plain char.
    const WireCase cases[] = {
        {0, {0, 0, 0, 0}},          {0x01020304, {1, 2, 3, 4}}, {-1, {0xff, 0xff, 0xff, 0xff}},
        {INT_MIN, {0x80, 0, 0, 0}}, {81920, {0, 1, 0x40, 0}},
    };
    for (const WireCase& c : cases) {
        char wire[4];
        char* p = wire;
        EXPECT_EQ(CClientSocket::IntAddNtoh(&p, c.value), 4);
        EXPECT_EQ(p, wire + 4);
        EXPECT_EQ(std::vector<unsigned char>(wire, wire + 4), c.bytes) << c.value;
        int back = 0;
        // Both helpers move the pointer on by four bytes, so it goes back to the start before the
        // read.
        p = wire;
        EXPECT_EQ(CClientSocket::IntAnalysisNtoh(&back, &p), 4);
        EXPECT_EQ(back, c.value);
    }
}

TEST(CClientSocketWire, CountedBytesAreCopiedAndSkipped) {
    char wire[] = {0,
                   0,
                   0,
                   3,
                   'a',
                   'b',
                   'c',
                   'z',
                   static_cast<char>(0xff),
                   static_cast<char>(0xff),
                   static_cast<char>(0xff),
                   static_cast<char>(0xfe)};
    char dst[8] = {0};
    // The result includes the count: 4 bytes of count and 3 of text give 7 and leave p on 'z'. dst
    // starts zeroed, so the comparison finds an end whether or not the helper writes one.
    char* p = wire;
    EXPECT_EQ(CClientSocket::NbytesAnalysisNtoh(dst, &p), 7);
    EXPECT_STREQ(dst, "abc");
    EXPECT_EQ(*p, 'z');
    p = wire + 8; // a negative count copies nothing
    EXPECT_EQ(CClientSocket::NbytesAnalysisNtoh(dst, &p), 4);
    EXPECT_EQ(p, wire + 12);
    EXPECT_STREQ(dst, "abc");
}

} // namespace
