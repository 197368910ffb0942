/*
 * Converts text between Java strings and UTF-8, with UTF-32 code points as the middle step in both
 * directions. GetStringRegion and NewString work on plain UTF-16 units, so characters above 0xFFFF
 * travel as surrogate pairs and not in the modified UTF-8 of JNI's UTF calls.
 */
#include "JniText.h"

#include "stage/io/Utf8.h"

#include <vector>

namespace {
const char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(jchar unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(jchar unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}
} // namespace

std::string utf8FromJava(JNIEnv* env, jstring text) {
    // A null Java string gives an empty text, so a caller cannot tell the two apart.
    if (!text)
        return std::string();
    const jsize length = env->GetStringLength(text);
    std::vector<jchar> units(static_cast<size_t>(length));
    env->GetStringRegion(text, 0, length, units.data());
    std::u32string codes;
    codes.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        jchar unit = units[i];
        // A pair becomes one code point: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600. The length test comes before units[i + 1] is read, so a high surrogate at the
        // very end goes to the replacement branch.
        if (isHighSurrogate(unit) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
            codes.push_back(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                            (units[i + 1] - 0xDC00));
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            codes.push_back(kReplacement);
        } else {
            codes.push_back(unit);
        }
    }
    return stage::utf32ToUtf8(codes);
}

jstring javaFromUtf8(JNIEnv* env, const std::string& text) {
    std::vector<jchar> units;
    for (char32_t code : stage::utf8ToUtf32(text)) {
        if (code >= 0x10000) {
            // The reverse split: 0x1F600 leaves 0xF600, whose upper bits give 0xD83D and whose low
            // ten bits give 0xDE00.
            code -= 0x10000;
            units.push_back(static_cast<jchar>(0xD800 + (code >> 10)));
            units.push_back(static_cast<jchar>(0xDC00 + (code & 0x3FF)));
        } else {
            units.push_back(static_cast<jchar>(code));
        }
    }
    return env->NewString(units.data(), static_cast<jsize>(units.size()));
}
