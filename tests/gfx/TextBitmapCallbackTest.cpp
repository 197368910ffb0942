// The native side of the text renderer's answer: the pixel rotation, the Java side's
// packing that it undoes, and answers it refuses.
#include "stage/platform/TextBitmapCallback.h"
#include "net/LogRecorder.h"
#include "stage/platform/TextRenderer.h"

#include <gtest/gtest.h>

using namespace stage;

namespace {

// An answer of a 2 x 1 picture with one glyph per pixel column.
struct Answer {
    // The defaults hold together: 2 x 1 pixels of four bytes make 8 bytes, and the two codes pair
    // with two widths. A test that alters one field therefore knows which rule it breaks.
    int width = 2, height = 1;
    std::vector<uint8_t> pixels{1, 2, 3, 4, 5, 6, 7, 8};
    int fontAlignment = 1;
    std::vector<int32_t> codes{'a', 'b'};
    std::vector<int32_t> widths{1, 1};

    // The struct handed over points into this object's vectors, so it is built anew on each send.
    // A vector that a test has shortened, lengthened or reallocated since the last send is then
    // described by its current address and size.
    bool send() const {
        TextBitmapAnswer a;
        a.width = width;
        a.height = height;
        a.pixels = pixels.data();
        a.pixelBytes = pixels.size();
        a.fontAlignment = fontAlignment;
        a.codes = codes.data();
        a.codeCount = codes.size();
        a.widths = widths.data();
        a.widthCount = widths.size();
        return initTextBitmap(a);
    }
};

} // namespace

TEST(TextBitmapCallback, EachPixelWordIsRotatedLeftByEightBits) {
    TextBitmap bitmap;
    PendingTextBitmap pending(bitmap);
    ASSERT_TRUE(Answer().send());
    EXPECT_TRUE(pending.filled());
    // In memory the last byte of each four moves to the front: 1 2 3 4 becomes 4 1 2 3. As a
    // little-endian word that is 0x04030201 turned into 0x03020104.
    EXPECT_EQ(bitmap.pixels, (std::vector<uint8_t>{4, 1, 2, 3, 8, 5, 6, 7}));
    EXPECT_EQ(bitmap.codes, (std::vector<uint32_t>{'a', 'b'}));
    EXPECT_EQ(bitmap.widths, (std::vector<int>{1, 1}));
    EXPECT_EQ(bitmap.fontAlignment, 1);

    // The Java side's packing is what the rotation turns into R, G, B, A; bytes beyond
    // the picture are not read.
    Answer packed;
    // The 2 x 1 picture takes 8 of these 12 bytes. The last four keep 0xEE and would appear as a
    // third pixel in the comparison if they were copied.
    packed.pixels.assign(12, 0xEE);
    javaPixel(10, 20, 30, 200, &packed.pixels[0]);
    javaPixel(0, 0, 0, 255, &packed.pixels[4]);
    // The same pending bitmap takes this second answer, whose pixels replace those of the first
    // instead of being added to them.
    ASSERT_TRUE(packed.send());
    EXPECT_EQ(bitmap.pixels, (std::vector<uint8_t>{10, 20, 30, 200, 0, 0, 0, 255}));
}

TEST(TextBitmapCallback, AnswersThatDoNotHoldTogetherAreRefusedAndLeaveTheBitmapEmpty) {
    struct Case {
        const char* what;
        void (*spoil)(Answer&);
    };
    // Each row spoils one property of a good answer. A width of 1 << 30 at four bytes a pixel
    // gives 2^32 bytes, which would wrap to 0 in 32-bit arithmetic, and pop_back leaves 7 bytes
    // where 8 are needed.
    const Case cases[] = {
        {"negative height", [](Answer& a) { a.height = -1; }},
        {"negative width", [](Answer& a) { a.width = -2; }},
        {"too large", [](Answer& a) { a.width = 1 << 30; }},
        {"pixels shorter than the size", [](Answer& a) { a.pixels.pop_back(); }},
        {"negative font alignment", [](Answer& a) { a.fontAlignment = -1; }},
        {"more codes than widths", [](Answer& a) { a.codes.push_back('c'); }},
        {"negative glyph code", [](Answer& a) { a.codes[1] = -7; }},
        {"negative glyph width", [](Answer& a) { a.widths[0] = -1; }},
    };
    for (const Case& c : cases) {
        TextBitmap bitmap;
        PendingTextBitmap pending(bitmap);
        // A good answer fills the bitmap first, so the emptiness checked below comes from the
        // refusal and not from a bitmap that was still untouched.
        ASSERT_TRUE(Answer().send());
        Answer bad;
        c.spoil(bad);
        // The recorder starts after the good answer, so the single "refused" entry belongs to the
        // bad one.
        LogRecorder log;
        EXPECT_FALSE(bad.send()) << c.what;
        EXPECT_FALSE(pending.filled()) << c.what;
        EXPECT_TRUE(bitmap.pixels.empty() && bitmap.codes.empty()) << c.what;
        EXPECT_EQ(log.count("refused"), 1u) << c.what;
    }
}

TEST(TextBitmapCallback, AnAnswerGoesToTheInnermostPendingBitmapOfItsThreadOnly) {
    LogRecorder log;
    // No PendingTextBitmap exists yet, so there is nowhere to put even a well-formed answer.
    EXPECT_FALSE(Answer().send());
    EXPECT_EQ(log.count("no bitmap waiting"), 1u);

    TextBitmap outer, inner;
    PendingTextBitmap waitingOuter(outer);
    {
        // The inner scope decides who receives the answer: while waitingInner lives it comes
        // before waitingOuter, and its destruction makes the outer bitmap the receiver again.
        PendingTextBitmap waitingInner(inner);
        ASSERT_TRUE(Answer().send());
    }
    EXPECT_EQ(inner.width, 2);
    EXPECT_FALSE(waitingOuter.filled());
    ASSERT_TRUE(Answer().send());
    EXPECT_TRUE(waitingOuter.filled());
}
