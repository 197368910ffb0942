#pragma once
// UTF-8 <-> UTF-32. Malformed input (bad lead or continuation bytes, overlong forms,
// surrogates, values above U+10FFFF) decodes as U+FFFD, one per bad sequence, so that
// text from outside never stops the caller.
#include <string>

namespace stage {

std::u32string utf8ToUtf32(const std::string& text);
// Code points that cannot be encoded (surrogates, above U+10FFFF) become U+FFFD.
std::string utf32ToUtf8(const std::u32string& codes);

} // namespace stage
