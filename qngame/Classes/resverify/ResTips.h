#pragma once
// The loading tips: 45 resource-string keys "QN_RES_STRING_TALVEN_TIP01" ... "TIP45",
// and the pick that never shows the same tip twice in a row.
#include <string>

constexpr int kQnTipCount = 45;

// The key of tip index 0 .. kQnTipCount - 1.
std::string QnTipKey(int index);
// The tip index for a pseudo-random value r in [0, 2^31): r scaled to the tip count,
// moved on by one when it equals the last pick.
int QnPickTip(double r, int last);
