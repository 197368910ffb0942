// Java strings to and from UTF-8 on a real VM, with the characters that JNI's own
// modified UTF-8 gets wrong: outside the basic plane, NUL, unpaired surrogates.
#include "JniText.h"
#include "JvmHarness.h"

#include <gtest/gtest.h>

namespace {

// One text in both encodings. The name becomes part of the test's name, so it must be unique in
// its suite and made of letters, digits or underscores.
struct TextCase {
    const char* name;
    std::u16string java;
    std::string utf8;
};

// Copies the UTF-16 units as they are, so unpaired surrogates and NUL survive and the library's
// conversion is not used to check itself.
std::u16string fromJava(JNIEnv* env, jstring string) {
    std::u16string text(static_cast<size_t>(env->GetStringLength(string)), u'\0');
    env->GetStringRegion(string, 0, static_cast<jsize>(text.size()),
                         reinterpret_cast<jchar*>(text.data()));
    return text;
}

// The length is passed along, so a NUL inside does not end the string. The caller deletes the
// reference.
jstring toJava(JNIEnv* env, const std::u16string& text) {
    return env->NewString(reinterpret_cast<const jchar*>(text.data()),
                          static_cast<jsize>(text.size()));
}

// ASSERT needs a void function, so this only records the failure and the callers stop on null.
JNIEnv* vm() {
    std::string error;
    JNIEnv* env = jvm::env(&error);
    EXPECT_NE(env, nullptr) << error;
    return env;
}

} // namespace

class JavaTextBothWays : public ::testing::TestWithParam<TextCase> {};

TEST_P(JavaTextBothWays, RoundTrips) {
    JNIEnv* env = vm();
    ASSERT_NE(env, nullptr);
    const TextCase& c = GetParam();
    jstring java = toJava(env, c.java);
    EXPECT_EQ(utf8FromJava(env, java), c.utf8);
    // Starts from the expected UTF-8, not from the result above, so each direction is judged
    // alone.
    jstring back = javaFromUtf8(env, c.utf8);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(fromJava(env, back), c.java);
    env->DeleteLocalRef(java);
    env->DeleteLocalRef(back);
}

// U+1F600 is the pair D83D DE00 in Java and four bytes in UTF-8. The NUL case gives its length, 3,
// because a plain literal would end after the a.
INSTANTIATE_TEST_SUITE_P(
    Jni, JavaTextBothWays,
    ::testing::Values(TextCase{"Empty", u"", ""}, TextCase{"Ascii", u"back", "back"},
                      TextCase{"TwoBytes", u"\u00e9", "\xc3\xa9"},
                      TextCase{"ThreeBytes", u"\u4e2d", "\xe4\xb8\xad"},
                      TextCase{"OutsideTheBasicPlane", u"a\U0001F600", "a\xf0\x9f\x98\x80"},
                      TextCase{"Nul", std::u16string(u"a\0b", 3), std::string("a\0b", 3)}),
    [](const auto& info) { return std::string(info.param.name); });

class JavaTextRepaired : public ::testing::TestWithParam<TextCase> {};

// What cannot be carried over arrives as U+FFFD, one per bad unit or sequence.
TEST_P(JavaTextRepaired, FromJava) {
    JNIEnv* env = vm();
    ASSERT_NE(env, nullptr);
    jstring java = toJava(env, GetParam().java);
    EXPECT_EQ(utf8FromJava(env, java), GetParam().utf8);
    env->DeleteLocalRef(java);
}

// EF BF BD is U+FFFD. A low surrogate before a high one forms no pair, so SwappedPair gives two.
INSTANTIATE_TEST_SUITE_P(Jni, JavaTextRepaired,
                         ::testing::Values(TextCase{"LoneHigh", u"\xd83dx", "\xef\xbf\xbdx"},
                                           TextCase{"LoneLow", u"x\xde00", "x\xef\xbf\xbd"},
                                           TextCase{"HighAtTheEnd", u"x\xd83d", "x\xef\xbf\xbd"},
                                           TextCase{"SwappedPair", u"\xde00\xd83d",
                                                    "\xef\xbf\xbd\xef\xbf\xbd"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JavaText, MalformedUtf8BecomesReplacements) {
    JNIEnv* env = vm();
    ASSERT_NE(env, nullptr);
    // FF can start no sequence and C3 lacks its second byte, so each becomes one U+FFFD.
    jstring java = javaFromUtf8(env, "a\xff\xc3");
    ASSERT_NE(java, nullptr);
    EXPECT_EQ(fromJava(env, java), u"a\ufffd\ufffd");
    EXPECT_EQ(utf8FromJava(env, nullptr), "");
}
