/*
 * Checks the conversion between UTF-8 and UTF-32, where malformed input is replaced by U+FFFD and
 * decoding goes on after it.
 */
#include "stage/io/Utf8.h"

#include <gtest/gtest.h>

using stage::utf32ToUtf8;
using stage::utf8ToUtf32;

TEST(Utf8Test, DecodesWellFormedAndReplacesMalformedSequences) {
    // A bad sequence yields one U+FFFD as a whole, not one per byte: the three bytes ED A0 80 give
    // a single mark. Some literals are split because a hex escape takes in following hex digits,
    // so "\x80b" would be read as one number.
    const struct {
        const char* name;
        std::string in;
        std::u32string out;
    } cases[] = {
        {"ascii", "Ab", U"Ab"},
        {"two to four bytes", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", U"\u00E9\u4E2D\U0001F600"},
        {"lone continuation",
         "a\x80"
         "b",
         U"a\uFFFDb"},
        {"truncated at end", "a\xE4\xB8", U"a\uFFFD"},
        {"broken by ascii",
         "\xE4"
         "b",
         U"\uFFFDb"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD"},
        {"bad lead",
         "\xFF"
         "a",
         U"\uFFFDa"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf8ToUtf32(c.in), c.out) << c.name;
}

TEST(Utf8Test, EncodesAndRoundTrips) {
    const std::u32string text = U"a\u00E9\u4E2D\U0001F600";
    EXPECT_EQ(utf8ToUtf32(utf32ToUtf8(text)), text);
    // A surrogate is no character by itself and has no valid UTF-8 form, so U+FFFD is written,
    // whose bytes are EF BF BD. The cast is needed because a literal may not name a surrogate.
    EXPECT_EQ(utf32ToUtf8(std::u32string(1, static_cast<char32_t>(0xD800))), "\xEF\xBF\xBD");
}
