/*
 * Checks a printf format against the argument types the caller declares before formatting with it.
 * conversionsOf() reduces the format to one letter per conversion, and resFormat() compares that
 * string with expected.
 */
#include "resverify/ResText.h"

#include "stage/base/StringFormat.h"
#include "stage/platform/Log.h"

#include <cstdarg>
#include <cstring>

namespace {
// The conversion letters of format, as 'd', 's' or 'f'; false for any other conversion.
bool conversionsOf(const std::string& format, std::string& out) {
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        ++i;
        if (i < format.size() && format[i] == '%')
            continue;
        // Skips flags, width and precision, so "%5.2f" gives 'f'. A "*" or a length modifier as in
        // "%ld" is not skipped and is refused below.
        while (i < format.size() && strchr("-+ #0123456789.", format[i]))
            ++i;
        if (i >= format.size())
            return false;
        const char c = format[i];
        if (c == 'd' || c == 'i')
            out += 'd';
        else if (c == 's')
            out += 's';
        else if (c == 'f' || c == 'g' || c == 'e')
            out += 'f';
        else
            return false;
    }
    return true;
}
} // namespace

std::string resFormat(const std::string& format, const char* expected, ...) {
    std::string found;
    // "%d of %s, 100%%" yields "ds". Number and order must both match, since a wrong type would
    // make the formatter misread the arguments.
    if (!conversionsOf(format, found) || found != expected) {
        stage::logPrint(stage::LOG_ERROR, "QN_MAP", "text \"%s\" is not a format of %s",
                        format.c_str(), expected);
        return format;
    }
    va_list args;
    va_start(args, expected);
    std::string out = stage::formatV(format.c_str(), args);
    va_end(args);
    return out;
}
