#pragma once
// Reader of the "x,y x,y ..." texts that scenes and scripts use for polygon walls and
// waypoints. The text comes from outside, so every pair is checked: a number token of
// 20 characters or more, a pair without exactly one comma or a number that is not
// finite marks the pair invalid (with a log line), and the caller decides what to drop.
#include <vector>

// Longest number token accepted is one character shorter than this ("index < 20").
constexpr int QN_POINTS_TOKEN_MAX_LEN = 20;

enum class QnPointsNumbers {
    Integer, // read like atoi (polygon walls)
    Decimal, // read as decimal floats (waypoints)
};

struct QnPointsPair {
    float x = 0, y = 0;
    bool valid = false;
};

// Splits `text` into pairs in text order. `owner` names the caller in log lines.
// Runs of blanks between pairs are tolerated; empty pieces are skipped.
std::vector<QnPointsPair> QnParsePointsText(const char* text, QnPointsNumbers numbers,
                                            const char* owner);
