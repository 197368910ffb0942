#pragma once
// UTF-8 character counts and cuts. A character's length comes from its lead byte alone:
// the number of leading 1 bits, at least 1, and 8 for 0xFF; a cut never passes the end.
#include <cstddef>

// The number of characters of the bytes, or 0 when the last one is cut short.
size_t QnUtf8Length(const char* s, size_t length);
// The byte length of the first n characters (all of them when there are fewer).
size_t QnUtf8Cut(const char* s, size_t length, double n);
