/*
 * Formats in two passes, one to measure and one to write; an empty result or a formatting error
 * gives an empty string.
 */
#include "stage/base/StringFormat.h"

#include <cstdio>
#include <vector>

namespace stage {

std::string formatV(const char* format, va_list args) {
    // The measuring pass consumes its argument list, so it works on a copy.
    va_list copy;
    va_copy(copy, args);
    int n = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0)
        return std::string();
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    vsnprintf(buf.data(), buf.size(), format, args);
    return std::string(buf.data(), static_cast<size_t>(n));
}

} // namespace stage
