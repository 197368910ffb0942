/*
 * Steps through UTF-8 text from lead byte to lead byte, so continuation bytes are skipped without
 * being checked.
 */
#include "lua_normal/QnUtf8Cut.h"

namespace {
size_t characterLength(unsigned char lead) {
    size_t ones = 0;
    while (ones < 8 && (lead & (0x80 >> ones)))
        ++ones;
    return ones == 0 ? 1 : ones;
}
} // namespace

size_t QnUtf8Length(const char* s, size_t length) {
    size_t count = 0, pos = 0;
    while (pos < length) {
        pos += characterLength(static_cast<unsigned char>(s[pos]));
        ++count;
    }
    // A truncated last character carries pos past length: the lone byte 0xE4 moves it to 3.
    return pos == length ? count : 0;
}

size_t QnUtf8Cut(const char* s, size_t length, double n) {
    size_t pos = 0;
    for (double i = 0; i < n && pos < length; ++i) {
        size_t next = pos + characterLength(static_cast<unsigned char>(s[pos]));
        pos = next < length ? next : length;
    }
    return pos;
}
