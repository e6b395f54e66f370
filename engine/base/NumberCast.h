#pragma once
// Numbers read from game data become integers here. A plain cast of a float outside
// the integer's range is undefined, and processors disagree on it: x86 gives the most
// negative int, ARM the nearest end. So an opacity of 1e10 in a scene file was hidden
// on the desktop and opaque on a phone. These give the nearest end everywhere.
#include <cmath>
#include <limits>

namespace eng {

/// `v` truncated toward zero and held within [lo, hi]; NaN gives lo.
constexpr int clampedInt(double v, int lo = std::numeric_limits<int>::min(),
                         int hi = std::numeric_limits<int>::max()) {
    if (!(v > lo)) return lo;  // also NaN
    if (!(v < hi)) return hi;
    return static_cast<int>(v);
}

/// `v` rounded to the nearest integer (halves away from zero) within [lo, hi]. Unlike
/// std::lround, whose long is 32 bits on 32-bit ARM, no value is out of its range.
inline int roundedInt(double v, int lo, int hi) { return clampedInt(std::round(v), lo, hi); }

}  // namespace eng
