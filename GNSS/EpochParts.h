// What the three epoch classes ymdhms, mjd and GPSws and their conversions
// share: their class error report, the Gregorian leap-year rule, the split
// of a second of day into hour, minute and second, the 16-bit whole numbers,
// and the fields, seconds and alignment of their text layouts.
#pragma once

#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <iostream>

#include "PROGINC/FastPaths.h"

namespace epochparts {

// On standard output, after a line end: an empty line when the output stood
// at the start of a line, else the end of the partial line.
[[noreturn]] inline void ClassError(const char* cls, const char* error) {
  std::cout << std::endl;
  std::cout << "**** " << cls << ": Error -> " << error << " ****" << std::endl;
  std::cout << "     Exiting class " << cls << " ... " << std::endl;
  std::exit(1);
}

// Gregorian, with no year 0 or before it: those are never leap years.
inline bool LeapYear(long long year) { return year > 0 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// A whole number that 16 bits cannot hold (from a second far out of range,
// negative, or not a number) becomes 65535, which no check accepts, instead
// of wrapping round to a plausible value. A double holds the whole numbers
// exactly and converts without the x87 rounding-mode switches.
inline unsigned short Count16(long double whole) {
  return whole >= 0 && whole <= 65535 ? static_cast<unsigned short>(static_cast<double>(whole)) : 65535;
}

// floorl, bit for bit. On the x87 unit floorl switches the rounding mode
// twice, which in a day's IONEX table at one-second steps (two floors a row)
// costs a sixth of the whole run. There, adding and taking away 2^63 rounds
// a positive x below 2^62 to a whole number (the sum's last bit is the
// units), so one comparison gives the same floor.
inline long double Floor(long double x) {
#if SKYLAG_X87_LONG_DOUBLE
  constexpr long double two62 = 4611686018427387904.0L, two63 = 9223372036854775808.0L;
  if (!(x > 0 && x < two62)) return std::floor(x);
  const long double nearest = (x + two63) - two63;
  return nearest > x ? nearest - 1 : nearest;
#else
  return std::floor(x);
#endif
}

// Nothing carries into the day: 86400 s gives 24:00:00. The carry of a
// second a hair below 60 makes every whole second of day split exactly:
// 3660 s gives 01:01:00 with a second of 0, not 01:00:59.99999.
inline void SplitDaySecond(long double second, unsigned short& h, unsigned short& m, long double& s) {
  const long double hours = second / 3600;
  long double hr = Floor(hours);
  long double mn = Floor((hours - hr) * 60);
  s = ((hours - hr) * 60 - mn) * 60;
  if (std::fabs(s - 60) < 1e-10) {
    s = 0.0L;
    mn += 1;
  }
  if (mn == 60) {
    mn = 0;
    hr += 1;
  }
  h = Count16(hr);
  m = Count16(mn);
}

// A number that 16 bits cannot hold, negative ones included, reads as 65535
// rather than wrapping round ("-65535" would otherwise read as 1).
inline void ReadField16(std::istream& input, unsigned short& field) {
  long long value = field;  // kept when nothing can be read
  input >> value;
  field = value >= 0 && value <= 65535 ? static_cast<unsigned short>(value) : 65535;
}

// The seconds of the clock layouts: N decimals, or two digits when N is 0.
inline void PrintSecond(std::ostream& output, long double s, unsigned short n) {
  if (n == 0)
    output << std::setw(2) << std::setprecision(0) << s;
  else
    output << std::setw(n + 3) << std::setprecision(n) << s;
}

// Every number of a layout stands right-aligned in its field, also on a
// stream the caller left in std::left or std::internal (which would move a
// sign away from its digits); the caller's adjustment is back once the
// layout is written, while notation, precision and fill stay as it leaves
// them.
class RightAligned {
 public:
  explicit RightAligned(std::ostream& output) : stream(output), adjust(output.flags() & std::ios::adjustfield) {
    stream.setf(std::ios::right, std::ios::adjustfield);
  }
  ~RightAligned() { stream.setf(adjust, std::ios::adjustfield); }
  RightAligned(const RightAligned&) = delete;
  RightAligned& operator=(const RightAligned&) = delete;

 private:
  std::ostream& stream;
  std::ios::fmtflags adjust;
};

}  // namespace epochparts
