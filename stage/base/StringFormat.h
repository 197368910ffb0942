#pragma once
// printf-style formatting into a std::string.
#include <cstdarg>
#include <string>

namespace stage {

std::string formatV(const char* format, va_list args);

} // namespace stage
