// The two-level slot map: the lowest free slot, full groups marked lazily and unmarked
// on free, and the slots a re-initialised map keeps.
#include <gtest/gtest.h>

#include <vector>

#include "memory/Bitmap.h"

using stage::Bitmap;

namespace {

// Takes slots 0 to n-1 in order. n must not exceed the map's bit count, since useBit dies on a
// slot outside the map.
void useFirst(Bitmap& map, int n) {
    for (int i = 0; i < n; ++i)
        map.useBit(i);
}

} // namespace

TEST(Bitmap, StorageSizeAndBitCountsThatAreNotWords) {
    // getSize answers in bytes: 64 slots need four 32-bit words, 2048 need 68.
    EXPECT_EQ(Bitmap::getSize(64), 16u);
    EXPECT_EQ(Bitmap::getSize(2048), (65u + 3u) * 4u);
    Bitmap map;
    EXPECT_TRUE(map.init(64, nullptr));
    EXPECT_EQ(map.matchBit(), 0);
    // 40 is not a multiple of 32, so init aborts.
    EXPECT_DEATH(map.init(40, nullptr), "!!");
}

TEST(Bitmap, LowestFreeSlotAcrossWordsGroupsAndTheRemainder) {
    struct Case {
        int bits;
        int used;   // slots 0 .. used-1 taken
        int cancel; // then this one freed (-1: none)
        int expected;
    };
    // 1056 is one group of 1024 slots plus a remainder of one word, and slot 1040 lies in that
    // remainder. With 33 of 64 taken, the search must skip the full first word and answer 33.
    const Case cases[] = {
        {32, 32, -1, -1},       {32, 32, 5, 5},       {64, 33, -1, 33},
        {2048, 1024, -1, 1024}, {2048, 2048, -1, -1}, {2048, 2048, 1500, 1500},
        {2048, 2048, 7, 7},     {1056, 1056, -1, -1}, {1056, 1056, 1040, 1040},
    };
    for (const Case& c : cases) {
        Bitmap map;
        map.init(c.bits, nullptr);
        useFirst(map, c.used);
        // A first search marks full words lazily; the free then has to unmark them.
        map.matchBit();
        if (c.cancel >= 0)
            map.cancelBit(c.cancel);
        EXPECT_EQ(map.matchBit(), c.expected) << c.bits << " bits, " << c.used << " used";
        EXPECT_EQ(map.countBit(), c.used - (c.cancel >= 0 ? 1 : 0));
    }
}

TEST(Bitmap, FullGroupIsMarkedOnceSearched) {
    Bitmap map;
    map.init(2048, nullptr);
    useFirst(map, 1024);
    // useBit leaves the group word at zero even with all 32 words full; the search below sets the
    // marks as it passes them.
    EXPECT_EQ(map.level2Word(0), 0u);
    EXPECT_EQ(map.matchBit(), 1024);
    EXPECT_EQ(map.level2Word(0), 0xffffffffu);
    map.cancelBit(40);
    // Slot 40 is in word 40 / 32 = 1, so only bit 1 is cleared.
    EXPECT_EQ(map.level2Word(0), 0xffffffffu & ~(1u << 1));
    EXPECT_TRUE(map.checkBit(39));
    EXPECT_FALSE(map.checkBit(40));
}

TEST(Bitmap, ReinitKeepsTheSlotsThatStillFit) {
    struct Case {
        int from, to;
        bool callerStorage;
    };
    const Case cases[] = {{32, 64, false}, {32, 64, true}, {64, 32, false}, {1024, 2048, true}};
    for (const Case& c : cases) {
        Bitmap map;
        map.init(c.from, nullptr);
        for (int i = 0; i < c.from; i += 3)
            map.useBit(i);
        // The junk fill shows that init overwrites caller storage: going from 32 to 64, slot 33
        // must read free although it divides by 3.
        std::vector<uint32_t> storage(Bitmap::getSize(c.to) / 4, 0xdeadbeefu);
        map.init(c.to, c.callerStorage ? storage.data() : nullptr);
        EXPECT_EQ(map.bitCount(), c.to);
        for (int i = 0; i < c.to; ++i)
            EXPECT_EQ(map.checkBit(i), i < c.from && i % 3 == 0)
                << c.from << "->" << c.to << " slot " << i;
    }
}

TEST(Bitmap, SlotsOutsideTheMapAreMisuse) {
    Bitmap map;
    map.init(32, nullptr);
    // Slots run from 0 to 31, so 32 is the first one outside.
    EXPECT_DEATH(map.useBit(32), "bit out of range");
    EXPECT_DEATH(map.checkBit(-1), "bit out of range");
    Bitmap empty;
    EXPECT_DEATH(empty.matchBit(), "no bitmap");
}
