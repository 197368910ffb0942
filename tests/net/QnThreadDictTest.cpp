// The thread record: kinds of values, overwriting, growth of the entry array and the key
// pool, cloning.
#include "QnThread/QnThreadDict.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using QnNsThread::QnThreadDict;

namespace {

// A record is given back through release, so the smart pointer must not use plain delete.
struct Released {
    void operator()(QnThreadDict* dict) const { dict->release(); }
};
using Dict = std::unique_ptr<QnThreadDict, Released>;

Dict newDict() {
    return Dict(QnThreadDict::dictQuest());
}

std::string blockText(QnThreadDict& dict, const char* key, int size) {
    void* block = nullptr;
    if (!dict.visit_buf(key, block))
        return "<none>";
    return std::string(static_cast<const char*>(block), size);
}

TEST(QnThreadDict, ValuesAreReadOnlyAsTheirOwnKind) {
    Dict dict = newDict();
    EXPECT_TRUE(dict->input("n", 42));
    EXPECT_TRUE(dict->input_buf("b", const_cast<char*>("xyz"), 3));

    // Both start at values that no check expects, so the resets to 0 and null below are really
    // seen.
    int n = -1;
    void* block = reinterpret_cast<void*>(1);
    EXPECT_TRUE(dict->visit("n", n));
    EXPECT_EQ(n, 42);
    EXPECT_FALSE(dict->visit("b", n));
    // A failed visit also overwrites the output: the 42 read before is gone, so the caller cannot
    // keep a default in it.
    EXPECT_EQ(n, 0);
    EXPECT_FALSE(dict->visit_buf("n", block));
    EXPECT_EQ(block, nullptr);
    EXPECT_FALSE(dict->visit("missing", n));
    EXPECT_FALSE(dict->visit_buf("missing", block));
    EXPECT_EQ(blockText(*dict, "b", 3), "xyz");
}

TEST(QnThreadDict, OverwritingChangesTheKindAndReportsTheKeyAsOld) {
    Dict dict = newDict();
    dict->input_buf("k", const_cast<char*>("abc"), 3);
    // False means that the key already existed, not that the write failed; the new value can be
    // read right after.
    EXPECT_FALSE(dict->input("k", 7)); // the block is freed
    int n = 0;
    EXPECT_TRUE(dict->visit("k", n));
    EXPECT_EQ(n, 7);
    void* block = nullptr;
    EXPECT_FALSE(dict->visit_buf("k", block));

    EXPECT_FALSE(dict->input_buf("k", const_cast<char*>("de"), 2));
    EXPECT_EQ(blockText(*dict, "k", 2), "de");
    // Replaces a block by a longer one, from 2 bytes to 3, under the same key.
    EXPECT_FALSE(dict->input_buf("k", const_cast<char*>("fgh"), 3));
    EXPECT_EQ(blockText(*dict, "k", 3), "fgh");
    // Four writes went to one key, and they share a single entry.
    EXPECT_EQ(dict->getEntryCount(), 1);
}

TEST(QnThreadDict, TheSixtyFifthKeyGrowsTheEntriesBySixtyFour) {
    Dict dict = newDict();
    EXPECT_EQ(dict->getEntryCapacity(), 64);
    // The values differ from key to key, so an entry mixed up while growing would show when all
    // are read again.
    for (int i = 0; i < 64; ++i)
        dict->input(("k" + std::to_string(i)).c_str(), i * 3);
    EXPECT_EQ(dict->getEntryCapacity(), 64);
    // Exactly 64 keys still fit; this one is the first that needs more room, taking the capacity
    // from 64 to 128.
    dict->input("k64", 192);
    EXPECT_EQ(dict->getEntryCapacity(), 128);
    for (int i = 0; i <= 64; ++i) {
        int n = -1;
        ASSERT_TRUE(dict->visit(("k" + std::to_string(i)).c_str(), n)) << i;
        EXPECT_EQ(n, i * 3);
    }
}

TEST(QnThreadDict, LongKeysGrowThePoolAndKeepEarlierKeys) {
    Dict dict = newDict();
    EXPECT_EQ(dict->getKeyPoolCapacity(), 256);
    const std::string a(200, 'a'); // 201 bytes with its end
    const std::string b(100, 'b'); // 101 more: 302 > 256
    dict->input(a.c_str(), 1);
    EXPECT_EQ(dict->getKeyPoolCapacity(), 256);
    dict->input(b.c_str(), 2);
    // Growth is by need plus a fixed reserve, not by doubling: 201 bytes in use, 101 for the new
    // key and 256 spare make 558.
    EXPECT_EQ(dict->getKeyPoolCapacity(), 201 + 101 + 256);
    int n = 0;
    // The first key was stored before the pool grew, so finding it shows that its text survived
    // the growth.
    EXPECT_TRUE(dict->visit(a.c_str(), n));
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(dict->visit(b.c_str(), n));
    EXPECT_EQ(n, 2);
}

TEST(QnThreadDict, CloneCopiesKeysValuesAndBlocks) {
    Dict dict = newDict();
    dict->input("msg", 201);
    // The size 6 includes the zero that ends "hello", and the comparison below uses 6 bytes as
    // well.
    dict->input_buf("buffer", const_cast<char*>("hello"), 6);
    dict->input("length", 6);
    Dict copy(dict->clone());
    // Changing the original after cloning would show up in the copy if both used the same block.
    dict->input_buf("buffer", const_cast<char*>("x"), 1); // the copy keeps its own
    int n = 0;
    EXPECT_TRUE(copy->visit("msg", n));
    EXPECT_EQ(n, 201);
    EXPECT_TRUE(copy->visit("length", n));
    EXPECT_EQ(n, 6);
    EXPECT_EQ(blockText(*copy, "buffer", 6), std::string("hello", 6));
    EXPECT_EQ(copy->getEntryCount(), 3);
}

} // namespace
