/*
 * Cuts a text at its blanks, splits each piece at its comma and converts both halves to numbers. A
 * piece that fails a check still yields a pair, marked invalid, so positions in the result equal
 * positions in the text. The numbers are copied into small terminated buffers first, because the
 * conversion functions need a C string and the pieces are not terminated.
 */
#include "map/QnPointsText.h"

#include "stage/platform/Log.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

const char* kTag = "QnPath";

bool isSeparator(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// atoi's reading of a token, without its undefined behaviour on overflow.
float readInteger(const char* token) {
    // Reading stops at the first character that does not fit, so "12.7" gives 12. The limits
    // matter where long is wider than int: 3000000000 becomes INT_MAX.
    long v = std::strtol(token, nullptr, 10);
    if (v > INT_MAX)
        v = INT_MAX;
    if (v < INT_MIN)
        v = INT_MIN;
    return static_cast<float>(static_cast<int>(v));
}

// Copies [begin, end) into `out` as a C string; false when it is too long or empty.
bool copyToken(const char* begin, const char* end, char (&out)[QN_POINTS_TOKEN_MAX_LEN],
               const char* owner, int pairIndex) {
    long len = end - begin;
    // The buffer also needs room for the terminator, so 19 characters is the most that fits.
    if (len >= QN_POINTS_TOKEN_MAX_LEN) {
        stage::logPrint(stage::LOG_WARN, kTag,
                        "%s: pair %d refused, number token of %ld characters, cause:index < 20",
                        owner, pairIndex, len);
        return false;
    }
    if (len == 0) {
        stage::logPrint(stage::LOG_WARN, kTag, "%s: pair %d refused, empty number", owner,
                        pairIndex);
        return false;
    }
    std::memcpy(out, begin, static_cast<size_t>(len));
    out[len] = '\0';
    return true;
}

QnPointsPair readPair(const char* begin, const char* end, QnPointsNumbers numbers,
                      const char* owner, int pairIndex) {
    QnPointsPair pair;
    // The search is bounded by length because the text runs on past this piece. "1,2,3" fails on
    // its second comma; "1," passes here and fails in copyToken on the empty number.
    const char* comma = static_cast<const char*>(std::memchr(begin, ',', end - begin));
    if (!comma || std::memchr(comma + 1, ',', end - comma - 1)) {
        stage::logPrint(stage::LOG_WARN, kTag, "%s: pair %d refused, not one x,y pair", owner,
                        pairIndex);
        return pair;
    }
    char xs[QN_POINTS_TOKEN_MAX_LEN];
    char ys[QN_POINTS_TOKEN_MAX_LEN];
    if (!copyToken(begin, comma, xs, owner, pairIndex) ||
        !copyToken(comma + 1, end, ys, owner, pairIndex))
        return pair;
    if (numbers == QnPointsNumbers::Integer) {
        pair.x = readInteger(xs);
        pair.y = readInteger(ys);
    } else {
        pair.x = std::strtof(xs, nullptr);
        pair.y = std::strtof(ys, nullptr);
        // Catches values too large for a float, such as 1e99, as well as a written-out "inf" or
        // "nan".
        if (!std::isfinite(pair.x) || !std::isfinite(pair.y)) {
            stage::logPrint(stage::LOG_WARN, kTag, "%s: pair %d refused, number not finite", owner,
                            pairIndex);
            return pair;
        }
    }
    pair.valid = true;
    return pair;
}

} // namespace

std::vector<QnPointsPair> QnParsePointsText(const char* text, QnPointsNumbers numbers,
                                            const char* owner) {
    std::vector<QnPointsPair> pairs;
    if (!text)
        return pairs;
    const char* p = text;
    while (*p) {
        while (*p && isSeparator(*p))
            ++p;
        if (!*p)
            break;
        // A piece runs to the next blank, so a blank after the comma breaks a pair: "1, 2" becomes
        // "1," and "2", both refused.
        const char* begin = p;
        while (*p && !isSeparator(*p))
            ++p;
        pairs.push_back(readPair(begin, p, numbers, owner, static_cast<int>(pairs.size())));
    }
    return pairs;
}
