#pragma once
// Formatting of the scene's texts. Texts come from the scripts' string module and some
// of them are printf formats; a text whose conversions do not match the values given is
// shown as it stands instead of being handed to printf.
#include <string>

// expected lists the conversions the arguments fit, one letter each: 'd' (int), 's'
// (const char*), 'f' (double).
std::string resFormat(const std::string& format, const char* expected, ...);
