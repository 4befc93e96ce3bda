// SPDX-License-Identifier: MIT
// Counts that stop at the limits of int instead of wrapping: a balance or a score at its top must never
// turn negative and be saved so.
#pragma once

#include <climits>

namespace vorla {

inline int SaturatingAdd(int a, int b) {
    int sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? INT_MAX : INT_MIN;
}

inline int SaturatingSub(int a, int b) {
    int difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    return b < 0 ? INT_MAX : INT_MIN;
}

}  // namespace vorla
