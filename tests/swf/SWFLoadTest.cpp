// Loading: well-formed files parse into definitions and a main timeline; every kind of
// malformed content fails the load with a log line and reads nothing outside the file.
#include "SwfFixture.h"

#include "CspxBuilder.h"
#include "swf_support/SWFDefineEntries.h"
#include "swf_support/SWFTagEntries.h"

#include <cstring>
#include <functional>

namespace swftest {
namespace {

// Each definition uses the one before it: the shape clips bitmap 1, the sprite places shape 2 and
// the main timeline places sprite 3. One file thus covers every kind of definition and a nested
// timeline.
const char* const kAnimation = R"(
cspx 100 80 12 atlas.png
bitmap 1 0 0 8 8 0 0
shape 2
  clip 1 1 1 0 0 0 0
sprite 3
  place 1 char 2 name arm
  show
  place 1 move matrix 1 1 0 0 5 0
  show
main
  place 1 char 3 name body
  show
)";

// Copies the bytes because fields sit at offsets such as 22 and 26, which are not aligned for a
// 32-bit read.
int32_t getI32(const std::vector<uint8_t>& bytes, size_t offset) {
    int32_t value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

using SwfLoadTest = SwfTest;

TEST_F(SwfLoadTest, ParsesEveryEntryKind) {
    stage::SWFPlayer* player = loadDescription(kAnimation);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->getStageWidth(), 100);
    EXPECT_EQ(player->getStageHeight(), 80);
    EXPECT_EQ(player->getFrameRate(), 12);
    // The dynamic cast checks the kind as well as the presence of the entry: a missing id or
    // another type both give null.
    auto* bitmap = dynamic_cast<stage::SWFBitmapEntry*>(player->getHashDefine(1));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->getRect().size.width, 8);
    auto* shape = dynamic_cast<stage::SWFShapeEntry*>(player->getHashDefine(2));
    ASSERT_TRUE(shape);
    ASSERT_EQ(shape->getClips().size(), 1u);
    auto* sprite = dynamic_cast<stage::SWFSpriteEntry*>(player->getHashDefine(3));
    ASSERT_TRUE(sprite);
    // Two places and two shows. The move is a place entry of its own, not an edit of the first
    // one.
    ASSERT_EQ(sprite->getTags().size(), 4u);
    auto* first = dynamic_cast<stage::SWFPlaceEntry*>(sprite->getTags()[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getName(), "arm");
    EXPECT_TRUE(dynamic_cast<stage::SWFShowEntry*>(sprite->getTags()[1]));
    EXPECT_EQ(player->getHeader()->getTags().size(), 2u);
    // Strings are copied while parsing; the table is not reachable afterwards.
    EXPECT_EQ(player->getHashString(0), nullptr);
}

// Compares the rebuilt bytes and not the text, so the dump may be formatted differently from the
// description as long as it loses nothing.
TEST_F(SwfLoadTest, DumpDescribesTheFileItWasBuiltFrom) {
    std::string text, error;
    ASSERT_TRUE(cspx::dumpCspx(build(kAnimation), text, error)) << error;
    std::vector<uint8_t> again;
    ASSERT_TRUE(cspx::buildCspx(text, again, error)) << error;
    EXPECT_EQ(again, build(kAnimation)) << text;
}

TEST_F(SwfLoadTest, LaterDefinitionWithTheSameIdReplacesTheEarlier) {
    stage::SWFPlayer* player = loadDescription("cspx 1 1 1 a.png\n"
                                               "bitmap 4 0 0 1 1 0 0\nbitmap 4 0 0 9 9 0 0\n");
    ASSERT_TRUE(player);
    // Width 9 comes from the second bitmap; had the first one been kept, it would be 1.
    EXPECT_EQ(static_cast<stage::SWFBitmapEntry*>(player->getHashDefine(4))->getRect().size.width,
              9);
}

// A case is a description built into bytes and then optionally damaged. With a null patch the
// description builds as it is, and its content is what the loader must refuse.
struct BadFile {
    const char* name;
    const char* description;
    std::function<void(std::vector<uint8_t>&)> patch;
    const char* cause; // null: rejected without a log line
};

// The patches rely on fixed header fields: the texture name offset at 10, the file length at 14,
// the start of the definitions at 22 and the start of the timeline at 26. The definition section
// opens with a 16-bit count, so the first definition's type is 2 bytes in. A change to the file
// layout has to be carried over to these numbers.
TEST_F(SwfLoadTest, MalformedContentFailsCleanly) {
    // With a single sprite holding a single tag, that tag's type is always 8 bytes into the
    // definition section, where the patch can reach it.
    const char* const oneSprite = "cspx 1 1 1 a.png\nsprite 3\n  show\n";
    const BadFile cases[] = {
        {"length one byte short", kAnimation,
         [](std::vector<uint8_t>& b) { putU32(b, 14, static_cast<uint32_t>(b.size() - 1)); },
         nullptr},
        {"wrong signature", kAnimation, [](std::vector<uint8_t>& b) { b[0] = 'C'; }, nullptr},
        {"section past the end", kAnimation,
         [](std::vector<uint8_t>& b) { putU32(b, 26, static_cast<uint32_t>(b.size() + 1)); },
         "section offsets"},
        {"definitions after the timeline", kAnimation,
         [](std::vector<uint8_t>& b) { putU32(b, 22, getI32(b, 26) + 1); }, "section offsets"},
        {"unknown definition type", kAnimation,
         [](std::vector<uint8_t>& b) { putU16(b, getI32(b, 22) + 2, 0xFC05); }, "data break!"},
        {"definition type without 0xFC", kAnimation,
         [](std::vector<uint8_t>& b) { putU16(b, getI32(b, 22) + 2, 0x0002); }, "data break!"},
        {"timeline not starting with the header", kAnimation,
         [](std::vector<uint8_t>& b) { putU16(b, getI32(b, 26), 0xFC04); }, "data break!"},
        {"unknown tag type", oneSprite,
         [](std::vector<uint8_t>& b) { putU16(b, getI32(b, 22) + 8, 0xFC09); }, "data break!"},
        {"definition count past the section", kAnimation,
         [](std::vector<uint8_t>& b) { putU16(b, getI32(b, 22), 9); }, "CSP Data Limited!"},
        {"texture name outside the file", kAnimation,
         [](std::vector<uint8_t>& b) { putU32(b, 10, 0x7FFFFFF0); }, "bad texture name"},
        {"texture name leaving the folder", "cspx 1 1 1 ../up.png\n", nullptr, "bad texture name"},
        {"absolute texture name", "cspx 1 1 1 /etc/a.png\n", nullptr, "bad texture name"},
        {"place without character on an empty depth", "cspx 1 1 1 a.png\nmain\n place 4 move\n",
         nullptr, "child none!"},
        {"remove on an empty depth", "cspx 1 1 1 a.png\nmain\n remove 2\n", nullptr,
         "child invalid!"},
        {"placed removed then moved",
         "cspx 1 1 1 a.png\nbitmap 1 0 0 1 1 0 0\nmain\n"
         " place 2 char 1\n remove 2\n place 2 move\n",
         nullptr, "child none!"},
        {"unknown character", "cspx 1 1 1 a.png\nmain\n place 1 char 9\n", nullptr, "not defined!"},
        {"shape of an unknown bitmap", "cspx 1 1 1 a.png\nshape 2\n clip 7 1 1 0 0 0 0\n", nullptr,
         "not defined!"},
        {"sprite containing itself", "cspx 1 1 1 a.png\nsprite 3\n place 1 char 3\n", nullptr,
         "definition contains itself!"},
        {"shapes containing each other",
         "cspx 1 1 1 a.png\nshape 2\n clip 3 1 1 0 0 0 0\nshape 3\n clip 2 1 1 0 0 0 0\n", nullptr,
         "definition contains itself!"},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so a message left by an earlier one cannot satisfy the check
        // below.
        m_log.clear();
        std::vector<uint8_t> bytes = build(c.description);
        // A null patch makes an empty std::function, and calling that would throw.
        if (c.patch) {
            c.patch(bytes);
        }
        EXPECT_EQ(load(bytes), nullptr);
        if (c.cause) {
            EXPECT_TRUE(logged(c.cause));
        }
    }
}

// An offset of 0xFFFF lies far beyond the string table of a file this small, while the rest of the
// file stays well formed, so the name is the sole reason to fail.
TEST_F(SwfLoadTest, NameOutsideTheStringTableFails) {
    std::vector<uint8_t> bytes =
        build("cspx 1 1 1 a.png\nbitmap 1 0 0 1 1 0 0\nmain\n place 1 char 1 name n\n");
    // The name offset is the last field of the file.
    putU16(bytes, bytes.size() - 2, 0xFFFF);
    EXPECT_EQ(load(bytes), nullptr);
    EXPECT_TRUE(logged("name outside the string table!"));
}

TEST_F(SwfLoadTest, EveryTruncationFails) {
    const std::vector<uint8_t> whole = build(kAnimation);
    // Stops one byte short of the full size, because the complete file is valid and would load.
    for (size_t length = 0; length < whole.size(); ++length) {
        // A heap copy of exactly the prefix, so a read past it is caught by the sanitizer.
        std::vector<uint8_t> prefix(whole.begin(), whole.begin() + static_cast<long>(length));
        // The length field occupies bytes 14 to 17, so it is whole from 18 bytes on. Setting it to
        // the shortened size gets the prefix past the length check and into the later parsing,
        // whose own bounds checks are then tested.
        if (length >= 18)
            putU32(prefix, 14, static_cast<uint32_t>(length));
        EXPECT_EQ(load(prefix), nullptr) << length;
    }
}

TEST_F(SwfLoadTest, TreesTooLargeToPlayAreRejected) {
    // Each level places the one below at 64 depths: 64^4 items in one copy.
    std::string description = "cspx 1 1 1 a.png\nbitmap 1 0 0 1 1 0 0\n";
    // Level 2 holds 64 bitmaps, level 3 holds 4096, level 4 holds 262144 and level 5 holds
    // 16777216, although the file has just 256 place entries. The limit therefore has to count
    // expanded items, not entries.
    for (int level = 2; level <= 5; ++level) {
        description += "sprite " + std::to_string(level) + "\n";
        for (int depth = 0; depth < 64; ++depth)
            description +=
                " place " + std::to_string(depth) + " char " + std::to_string(level - 1) + "\n";
    }
    // No main timeline places the top sprite, so the definitions alone must be enough for the load
    // to be refused.
    EXPECT_EQ(loadDescription(description), nullptr);
    EXPECT_TRUE(logged("too many items!"));
}

} // namespace
} // namespace swftest
