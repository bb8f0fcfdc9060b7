// Angles given in degrees, minutes and seconds, to degrees or radians. The
// sign comes from the degrees alone.
#pragma once

// pi as the system takes it everywhere: the double nearest to pi, widened
// where the arithmetic is extended.
namespace anglec {
inline constexpr double Pi = 3.141592653589793;
}  // namespace anglec

namespace kotnepretvorbedetail {
inline long double DmsSum(short d, short m, double s) {
  const long double ld = d, lm = m, ls = s;
  if (d >= 0) return (ld + lm / 60.0) + ls / 3600.0;
  return (ld - lm / 60.0) - ls / 3600.0;
}
}  // namespace kotnepretvorbedetail

inline double dms2deg(short d, short m, double s) {
  return static_cast<double>(kotnepretvorbedetail::DmsSum(d, m, s));
}

inline double dms2rad(short d, short m, double s) {
  const long double pi = anglec::Pi;
  return static_cast<double>(kotnepretvorbedetail::DmsSum(d, m, s) * pi / 180.0);
}
