#pragma once
// Conversions of script numbers to the 32-bit integers of the utility API.
#include <cmath>
#include <cstdint>

// x truncated toward zero and wrapped to 32 bits, as a C cast on a 32-bit machine
// does for values in range; NaN and infinities give 0.
inline int32_t qnTruncate32(double x) {
    if (!std::isfinite(x))
        return 0;
    double wrapped = std::fmod(std::trunc(x), 4294967296.0);
    if (wrapped < 0)
        wrapped += 4294967296.0;
    return static_cast<int32_t>(static_cast<uint32_t>(wrapped));
}

// Wall-clock milliseconds (seconds x 1000 + microseconds / 1000) truncated to 32 bits.
inline int32_t qnMillis32(int64_t micros) {
    return static_cast<int32_t>(static_cast<uint32_t>(micros / 1000));
}
