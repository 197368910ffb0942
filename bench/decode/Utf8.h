#pragma once
// UTF-8 of a character from the Basic Multilingual Plane above U+07FF (three bytes),
// where the common Chinese characters lie.
#include <string>

inline std::string utf8Of(unsigned code) {
    std::string s;
    s += static_cast<char>(0xE0 | (code >> 12));
    s += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (code & 0x3F));
    return s;
}
