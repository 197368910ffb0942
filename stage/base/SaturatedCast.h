#pragma once
// A double as an integer type without the undefined behaviour of a C++ cast when the
// value is NaN, an infinity or outside the type's range: the value is truncated toward
// zero and saturated to the type's range; NaN gives 0.
#include <cmath>
#include <limits>
#include <type_traits>

namespace stage {

template <typename T> T saturatedInteger(double x) {
    static_assert(std::is_integral<T>::value, "an integer type");
    using Limits = std::numeric_limits<T>;
    // Both bounds are exact as doubles: the lowest value is 0 or a negative power of
    // two, and the one above the highest is a power of two.
    constexpr double lowest = static_cast<double>(Limits::min());
    constexpr double aboveHighest = static_cast<double>(Limits::max() / 2 + 1) * 2.0;
    if (std::isnan(x))
        return 0;
    if (x <= lowest)
        return Limits::min();
    if (x >= aboveHighest)
        return Limits::max();
    return static_cast<T>(x);
}

} // namespace stage
