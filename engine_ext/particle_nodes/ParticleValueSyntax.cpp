/*
 * Parses the text forms of particle settings. The list and tuple readers locate a range of text
 * and pass it to numbersIn, which splits it at commas and gives each piece to numberAt; keyedPair
 * finds its own delimiters and calls numberAt directly. On failure these readers clear or zero
 * their output, so a caller can go on with an empty value.
 */
#include "particle_nodes/ParticleValueSyntax.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace stage {
namespace particle_values {

namespace {

// Reads the number that starts at text[begin, end); false when none starts there.
bool numberAt(const std::string& text, size_t begin, size_t end, float& value) {
    // The copy stops strtod at the delimiter. Characters after the number are accepted, so "4)"
    // reads as 4.
    const std::string piece = text.substr(begin, end - begin);
    const char* start = piece.c_str();
    char* stop = nullptr;
    const double parsed = std::strtod(start, &stop);
    if (stop == start)
        return false;
    value = static_cast<float>(parsed);
    return true;
}

// `count` numbers separated by "," in text[begin, end), the last one running to its end.
bool numbersIn(const std::string& text, size_t begin, size_t end, size_t count, float* values) {
    for (size_t i = 0; i < count; ++i) {
        size_t stop = end;
        if (i + 1 < count) {
            stop = text.find(',', begin);
            // A comma at or past the end belongs to a later keyframe, so this one has too few
            // numbers. Values written before the failure stay, and the callers discard them.
            if (stop == std::string::npos || stop >= end)
                return false;
        }
        if (!numberAt(text, begin, stop, values[i]))
            return false;
        begin = stop + 1;
    }
    return true;
}

} // namespace

float number(const std::string& text) {
    return static_cast<float>(std::strtod(text.c_str(), nullptr));
}

// Parsing stops at the first character that is not a digit, so "1.9" gives 1. "3000000000" gives
// INT_MAX whether or not long is wider than int.
int integer(const std::string& text) {
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

bool boolean(const std::string& text) {
    return !(text.empty() || text == "0" || text == "false");
}

bool framedList(const std::string& text, size_t count, std::vector<std::vector<float>>& keyframes) {
    keyframes.clear();
    if (text.empty())
        return true;
    if (text.size() < 2 || count == 0)
        return false;
    const size_t end = text.size() - 1;
    size_t begin = 1;
    bool any = false;
    // find answers npos, the largest size_t, when no ";" is left, so the one comparison also ends
    // the loop then. For "[(1,2,0);(3,4,1);]" and a count of 3 it yields 1, 2, 0 and 3, 4, 1.
    for (size_t semi; (semi = text.find(';', begin)) < end; begin = semi + 1) {
        std::vector<float> values(count);
        // An empty keyframe is refused first, which also keeps begin + 1 from passing semi.
        if (semi == begin || !numbersIn(text, begin + 1, semi, count, values.data())) {
            keyframes.clear();
            return false;
        }
        keyframes.push_back(std::move(values));
        any = true;
    }
    // Text that is not empty but holds no finished keyframe, such as "[]", counts as malformed.
    return any;
}

bool rectangleList(const std::string& text, std::vector<std::array<float, 5>>& keyframes) {
    keyframes.clear();
    size_t begin = 0;
    while (begin < text.size()) {
        size_t semi = text.find(';', begin);
        if (semi == std::string::npos)
            semi = text.size();
        // Empty parts, as in ";;" or after a final ";", are skipped instead of refused.
        if (semi > begin) {
            std::array<float, 5> values{};
            if (!numbersIn(text, begin + 1, semi, 5, values.data())) {
                keyframes.clear();
                return false;
            }
            keyframes.push_back(values);
        }
        begin = semi + 1;
    }
    return true;
}

bool tuple(const std::string& text, size_t count, float* values) {
    for (size_t i = 0; i < count; ++i)
        values[i] = 0;
    if (text.empty())
        return true;
    if (numbersIn(text, 1, text.size(), count, values))
        return true;
    // numbersIn may have stored some values before it failed.
    for (size_t i = 0; i < count; ++i)
        values[i] = 0;
    return false;
}

bool keyedPair(const std::string& text, float& first, float& second) {
    first = second = 0;
    if (text.empty())
        return true;
    // A missing delimiter passes npos down the chain, so testing close covers all four. In
    // "{x=0.5,y=2}" the positions are 2, 6, 8 and 10.
    const size_t eq1 = text.find('=', 1);
    const size_t comma = eq1 == std::string::npos ? eq1 : text.find(',', eq1 + 1);
    const size_t eq2 = comma == std::string::npos ? comma : text.find('=', comma + 1);
    const size_t close = eq2 == std::string::npos ? eq2 : text.find('}', eq2 + 1);
    if (close == std::string::npos || !numberAt(text, eq1 + 1, comma, first) ||
        !numberAt(text, eq2 + 1, close, second)) {
        first = second = 0;
        return false;
    }
    return true;
}

} // namespace particle_values
} // namespace stage
