#pragma once
// Float-to-int truncation as the path finder uses it everywhere (toward zero), clamped
// to the int range so that coordinates from outside can never overflow the cast.
#include <climits>
#include <cmath>

inline int QnTruncate(double v) {
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

// Floor, clamped the same way; grid indices of far-away points stay far outside.
inline int QnFloor(double v) {
    return QnTruncate(std::floor(v));
}
