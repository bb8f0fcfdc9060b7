// The comparison of long double results that the tests share: the same value,
// the sign of a zero included. It compares values, not bytes, so it holds
// whatever the width and padding of long double on the platform.
#pragma once

#include <cmath>

namespace skylagtest {

inline bool SameValue(long double a, long double b) { return a == b && std::signbit(a) == std::signbit(b); }

}  // namespace skylagtest
