/*
 * Scales a random value to a tip index, stepping past a repeat, and formats one-based keys: index
 * 0 gives TIP01.
 */
#include "resverify/ResTips.h"

#include <cstdio>

std::string QnTipKey(int index) {
    char key[40];
    snprintf(key, sizeof key, "QN_RES_STRING_TALVEN_TIP%02d", index + 1);
    return key;
}

int QnPickTip(double r, int last) {
    const int index = static_cast<int>(r / 2147483648.0 * kQnTipCount) % kQnTipCount;
    return index == last ? (last + 1) % kQnTipCount : index;
}
