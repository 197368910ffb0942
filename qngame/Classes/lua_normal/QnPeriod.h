#pragma once
// A stopwatch with a time limit in milliseconds of the real clock, kept as two 32-bit
// integers (the scripts' "QnPeriod" holds one in its user datum): the start and the
// limit still left. Differences wrap as the 32-bit clock values do.
#include <cstdint>

struct QnPeriod {
    int32_t start;
    int32_t limit;

    // A stopwatch started now.
    static QnPeriod started(int32_t limit);
    // Milliseconds since the start.
    int32_t elapsed() const;
    // Milliseconds since the start, which a set limit (one above 0) loses; then starts
    // again.
    int32_t lap();
    bool exceeded() const { return elapsed() >= limit; }
};
