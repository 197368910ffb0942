// The allocators: the user function behind them, slots served from crocks, resizes in
// and out of a crock, the detail text, a script state running on one, and callers on
// several threads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "memory/PreAlloc.h"

using stage::Alloc;
using stage::PreAlloc;

namespace {

// A user function over malloc that counts the blocks it hands out.
struct Counting {
    // Blocks handed out and not yet freed; resizing an existing block leaves it unchanged.
    int live = 0;
    int calls = 0;
    // Takes its arguments in the order of a Lua allocator: owner, block, old size, new size. A new
    // size of 0 means free, and the answer is then null.
    static void* function(void* self, void* block, size_t, size_t newSize) {
        Counting* c = static_cast<Counting*>(self);
        ++c->calls;
        if (newSize == 0) {
            if (block)
                --c->live;
            std::free(block);
            return nullptr;
        }
        if (!block)
            ++c->live;
        return std::realloc(block, newSize);
    }
};

// The offset counts bytes, not slots: slot 1 of a crock with offmit 4 starts at offset 16.
char* at(const PreAlloc& a, int crock, int offset) {
    return a.crock(crock)->start + offset;
}

} // namespace

TEST(PreAlloc, SmallRequestsComeFromTheSmallestCrockThatFits) {
    Counting user;
    PreAlloc a(false, Counting::function, &user);
    // The first argument is a power of two, so 6 gives slots of 64 bytes. The slot count is
    // rounded up: 10 becomes 32 here, and 100 becomes 128 below.
    ASSERT_TRUE(a.allocCrock(6, 10));
    ASSERT_TRUE(a.allocCrock(4, 100));
    // Kept in ascending slot size whatever the order they were added in.
    ASSERT_EQ(a.crockCount(), 2);
    EXPECT_EQ(a.crock(0)->offmit, 4);
    EXPECT_EQ(a.crock(0)->end - a.crock(0)->start, 128 * 16);
    EXPECT_EQ(a.crock(1)->end - a.crock(1)->start, 32 * 64);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a.crock(0)->start) % alignof(std::max_align_t), 0u);

    const int before = user.calls;
    EXPECT_EQ(a.valloc(10), at(a, 0, 0));
    EXPECT_EQ(a.valloc(16), at(a, 0, 16));
    // One byte too many for the 16-byte slots, so the 64-byte crock serves it; 65 below fits
    // neither and costs one user call to get and one to free.
    EXPECT_EQ(a.valloc(17), at(a, 1, 0));
    EXPECT_EQ(user.calls, before);
    void* big = a.valloc(65);
    EXPECT_EQ(user.calls, before + 1);
    a.vfree(big);
    EXPECT_EQ(user.calls, before + 2);

    // A freed slot is the next one served.
    a.vfree(at(a, 0, 0));
    EXPECT_EQ(a.valloc(1), at(a, 0, 0));
    EXPECT_EQ(a.crock(0)->used, 2);
    EXPECT_EQ(a.crock(0)->maxUsed, 2);
}

TEST(PreAlloc, AFullCrockSendsRequestsToTheUserFunctionNotToALargerCrock) {
    Counting user;
    PreAlloc a(false, Counting::function, &user);
    a.allocCrock(3, 0); // 32 slots
    a.allocCrock(8, 0);
    std::vector<void*> blocks;
    // Slots of 8 bytes: requests 0 to 31 fill the crock, and the last one goes to malloc although
    // the 256-byte crock is empty.
    for (int i = 0; i < 33; ++i)
        blocks.push_back(a.valloc(8));
    EXPECT_EQ(blocks[31], at(a, 0, 31 * 8));
    EXPECT_EQ(a.crock(1)->used, 0);
    // The crocks' own memory is already in live, so only the drop matters: of the 33 frees, one
    // reaches the user function.
    const int liveBefore = user.live;
    for (void* b : blocks)
        a.vfree(b);
    EXPECT_EQ(user.live, liveBefore - 1);
    EXPECT_EQ(a.crock(0)->used, 0);
    EXPECT_EQ(a.crock(0)->maxUsed, 32);
}

TEST(PreAlloc, ResizeStaysInItsSlotWhileItFitsAndMovesWithTheWholeSlotOtherwise) {
    Counting user;
    PreAlloc a(false, Counting::function, &user);
    a.allocCrock(4, 100);
    a.allocCrock(6, 32);
    char* p = static_cast<char*>(a.valloc(16));
    for (int i = 0; i < 16; ++i)
        p[i] = static_cast<char>('a' + i);
    EXPECT_EQ(a.vrealloc(p, 12), p);

    char* q = static_cast<char*>(a.vrealloc(p, 40));
    EXPECT_EQ(q, at(a, 1, 0));
    // vrealloc is not told the old size, so it copies the whole 16-byte slot, even though the
    // block was last resized to 12.
    EXPECT_EQ(std::string(q, 16), "abcdefghijklmnop");
    EXPECT_EQ(a.crock(0)->used, 0);
    EXPECT_FALSE(a.crock(0)->bitmap.checkBit(0));

    // Out of every crock and back into none: the user function resizes it.
    char* r = static_cast<char*>(a.vrealloc(q, 1000));
    EXPECT_EQ(a.crock(1)->used, 0);
    EXPECT_EQ(std::string(r, 16), "abcdefghijklmnop");
    r = static_cast<char*>(a.vrealloc(r, 20));
    EXPECT_EQ(std::string(r, 16), "abcdefghijklmnop");
    a.vfree(r);
    EXPECT_EQ(user.live, 3); // two crocks and their array
}

TEST(PreAlloc, MisuseOfCrocksAndSlots) {
    Counting user;
    PreAlloc a(false, Counting::function, &user);
    a.allocCrock(4, 32);
    // EXPECT_DEATH runs its statement in a child process, so the crock here is still untouched for
    // the next check.
    EXPECT_DEATH(a.allocCrock(4, 64), "offmit repeated!");
    // Slots start at multiples of 16, so offset 3 is inside slot 0; offset 16 is the start of slot
    // 1, which was not handed out.
    EXPECT_DEATH(a.vfree(at(a, 0, 3)), "not a slot!");
    EXPECT_DEATH(a.vfree(at(a, 0, 16)), "slot not in use!");
    EXPECT_DEATH(Alloc(false, nullptr, nullptr), "no default!");
}

TEST(PreAlloc, DetailTextsAreBoundedByTheBuffer) {
    Counting user;
    PreAlloc a(false, Counting::function, &user);
    a.allocCrock(4, 100);
    a.allocCrock(8, 0);
    a.valloc(8);
    a.valloc(8);
    // Taken and given back at once: this is why max is 3 while count is 2.
    a.vfree(a.valloc(8));
    char text[256];
    a.getDetail(text, sizeof text);
    // The scratch text itself (240 bytes) sat in a 256-byte slot while it was written.
    EXPECT_STREQ(text, "memory detail of 'PreAlloc' allocator: "
                       "index(0)[offmit(4), size(16), count(2), max(3)] "
                       "index(1)[offmit(8), size(256), count(1), max(1)] ");
    EXPECT_EQ(a.crock(1)->used, 0);

    char small[10];
    std::memset(small, 'x', sizeof small);
    // A size of 8 leaves room for 7 characters and the terminator; small[9] lies past it and must
    // keep its x.
    a.getDetail(small, 8);
    EXPECT_STREQ(small, "memory ");
    EXPECT_EQ(small[9], 'x');

    Alloc plain(false, Counting::function, &user);
    plain.getDetail(text, sizeof text);
    EXPECT_STREQ(text, "do not record anything!");
    plain.getDetail(small, 4);
    EXPECT_STREQ(small, "do ");
}

TEST(PreAlloc, ScriptStateRunsOnItAndGivesEverySlotBack) {
    Counting user;
    {
        PreAlloc a(false, Counting::function, &user);
        a.allocCrock(5, 4096);
        a.allocCrock(6, 2048);
        a.allocCrock(7, 1024);
        lua_State* L = lua_newstate(Alloc::alloc_f, &a);
        ASSERT_NE(L, nullptr);
        luaL_openlibs(L);
        // Half of the strings die in the collection while kept grows, so slots are freed and
        // tables resized. The joined text has 14447 characters: 11948 from the 2500 strings and
        // 2499 commas.
        const char* script =
            "local t, kept = {}, {} for i = 1, 5000 do t[i] = 'k' .. i end "
            "for i = 2, 5000, 2 do kept[#kept + 1] = t[i] end t = nil collectgarbage() "
            "return #table.concat(kept, ',')";
        ASSERT_EQ(luaL_dostring(L, script), 0) << lua_tostring(L, -1);
        EXPECT_GT(lua_tointeger(L, -1), 5000);
        for (int i = 0; i < a.crockCount(); ++i)
            EXPECT_GT(a.crock(i)->maxUsed, 0) << "crock " << i;
        // Closing the state frees its blocks, so it must come while the allocator still lives.
        lua_close(L);
        for (int i = 0; i < a.crockCount(); ++i)
            EXPECT_EQ(a.crock(i)->bitmap.countBit(), 0) << "crock " << i;
    }
    EXPECT_EQ(user.live, 0);
}

TEST(PreAlloc, ThreadSafeAllocatorNeverHandsOutASlotTwice) {
    Counting user;
    PreAlloc a(true, Counting::function, &user);
    // At most 4 * 8 = 32 blocks are out at once, so the 64 slots suffice and no thread's request
    // reaches Counting, whose counters are plain ints.
    a.allocCrock(5, 64);
    std::vector<std::thread> threads;
    std::vector<int> clashes(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&a, &clashes, t] {
            for (int round = 0; round < 2000; ++round) {
                void* blocks[8];
                for (void*& b : blocks) {
                    b = Alloc::alloc_f(&a, nullptr, 0, 24);
                    // Each thread fills its blocks with its own number; a foreign byte found later
                    // means that two threads held the same slot.
                    std::memset(b, t, 24);
                }
                for (void*& b : blocks) {
                    const unsigned char* bytes = static_cast<unsigned char*>(b);
                    for (int i = 0; i < 24; ++i)
                        clashes[t] += bytes[i] != t;
                    b = Alloc::alloc_f(&a, b, 24, 0);
                }
            }
        });
    }
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(clashes, std::vector<int>(4, 0));
    EXPECT_EQ(a.crock(0)->used, 0);
    EXPECT_LE(a.crock(0)->maxUsed, 64);
}
