// Conversions between the calendar epoch ymdhms, the Modified Julian Date mjd
// and the GPS week and second GPSws: Gregorian calendar arithmetic over the
// years 1901 to 2199 on one uniform time scale, without leap seconds. GPS
// minus UTC is looked up separately with LeapSecond.
#pragma once

#include <climits>
#include <cmath>

#include "GNSS/GPSws.h"
#include "GNSS/mjd.h"
#include "GNSS/ymdhms.h"

namespace timeconversedetail {

constexpr long MJD1901 = 15385;       // 1901-01-01, where the day count starts
constexpr long MJD19001231 = 15384;   // added to a 1-based day of year
constexpr long MJDGPSEpoch = 44244;   // 1980-01-06, day 0 of GPS week 0
constexpr long DaysFrom1901To2101 = 73049;  // from here on the cycles overcount 2100 by a day
constexpr long DaysPerCycle = 1461;   // four years from 1901: three of 365 days, one of 366

// Days before each month; entry 12 is the length of the year and stops the
// one-month look-ahead of DateOfDayNumber.
constexpr int month_day[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

// GPS time minus UTC in seconds, and the MJD from which it holds.
constexpr int tls[28][2] = {
    {-9, 41317}, {-8, 41499}, {-7, 41683}, {-6, 42048}, {-5, 42413}, {-4, 42778}, {-3, 43144},
    {-2, 43509}, {-1, 43874}, {0, 44239},  {1, 44786},  {2, 45151},  {3, 45516},  {4, 46247},
    {5, 47161},  {6, 47892},  {7, 48257},  {8, 48804},  {9, 49169},  {10, 49534}, {11, 50083},
    {12, 50630}, {13, 51179}, {14, 53736}, {15, 54832}, {16, 56109}, {17, 57204}, {18, 57754},
};

// Whole part of a count computed in floating point, toward zero; a value no
// epoch can have (not a number, or beyond any day count) gives a count that
// every check rejects instead of undefined behaviour.
inline long long WholePart(long double x) {
  if (!(std::fabs(x) < 1e15L)) return x < 0 ? -1000000000000000LL : 1000000000000000LL;
  return static_cast<long long>(x);
}

struct CalendarDate {
  unsigned short year, month, day;
};

}  // namespace timeconversedetail

inline long LeapYear(long year) { return epochparts::LeapYear(year) ? 1 : 0; }

// Second of day to hour, minute and second. Nothing carries into the day: a
// second of day less than 1e-10 s below 86400 gives 24:00:00.
inline void Sec2HMS(long double second, unsigned short& h, unsigned short& m, long double& s) {
  epochparts::SplitDaySecond(second, h, m, s);
}

namespace timeconversedetail {

// The four-year cycles count every fourth year from 1904 as a leap year;
// 2100, the one common year among them in 1901..2199, takes one day off.
// Year and month come from a ymdhms, whose checks keep them in range.
inline long DayNumber(const ymdhms& datum) {
  const long year = datum.GetYear();
  const long yday = month_day[LeapYear(year)][datum.GetMonth() - 1] + datum.GetDay();
  long days = DaysPerCycle * ((year - 1901) / 4) + 365 * ((year - 1901) % 4);
  if (year > 2100) --days;
  return days + yday + MJD19001231;
}

// The inverse of DayNumber. A day number before 1901 gets the year 1900,
// which the year check of ymdhms rejects; one far beyond 2199 a year of
// 65535 instead of a 16-bit wrap back into range.
inline CalendarDate DateOfDayNumber(long long dayNumber) {
  if (dayNumber < MJD1901) return {1900, 1, 1};
  long long days = dayNumber - MJD1901;
  if (days >= DaysFrom1901To2101) ++days;
  const long long cycles = days / DaysPerCycle;
  const long long daysLeft = days - DaysPerCycle * cycles;  // 0..1460
  // Day 1460 stays in the fourth year of the cycle, which has 366 days.
  const long long deltaYears = daysLeft / 365 - daysLeft / 1460;
  const long long year = 1901 + 4 * cycles + deltaYears;
  const int yday = static_cast<int>(daysLeft - 365 * deltaYears + 1);
  const int leap = year > 65535 ? 0 : static_cast<int>(LeapYear(static_cast<long>(year)));
  // The guess is the true month or the one before it.
  const int guess = static_cast<int>(yday * 0.032);
  const int more = yday - month_day[leap][guess + 1] > 0 ? 1 : 0;
  return {epochparts::Count16(static_cast<long double>(year)), static_cast<unsigned short>(guess + more + 1),
          static_cast<unsigned short>(yday - month_day[leap][guess + more])};
}

}  // namespace timeconversedetail

inline long LeapSecond(const mjd& mjdd) {
  using timeconversedetail::tls;
  const unsigned long day = mjdd.GetMJDay();
  if (day < static_cast<unsigned long>(tls[0][1])) return tls[0][0];
  if (day >= static_cast<unsigned long>(tls[27][1])) return tls[27][0];
  int i = 0;
  while (i < 26 && day >= static_cast<unsigned long>(tls[i + 1][1])) ++i;
  return tls[i][0];
}

// 24:00:00 becomes second 0 of the next day; a later time of day is left to
// the check of mjd.
inline mjd ymdhms2mjd(const ymdhms& datum) {
  long day = timeconversedetail::DayNumber(datum);
  long double second = (datum.GetMinute() * 60.0L + datum.GetSecond()) + datum.GetHour() * 3600.0L;
  if (std::fabs(second - 86400) < 1e-10) {
    second = 0.0L;
    ++day;
  }
  mjd result;
  result.Set(day, second);
  return result;
}

inline GPSws ymdhms2GPSws(const ymdhms& datum) {
  const long days = timeconversedetail::DayNumber(datum) - timeconversedetail::MJDGPSEpoch;
  const long double fractionExtended =
      (((datum.GetSecond() / 60) + datum.GetMinute()) / 60 + datum.GetHour()) / 24;
  const double fraction = static_cast<double>(fractionExtended);
  // Before the GPS epoch the week wraps to a 16-bit number above 11999.
  unsigned short week = static_cast<unsigned short>(days / 7);
  long double second = ((days - 7L * week) + static_cast<long double>(fraction)) * 86400;
  // A time of day below 24 h whose fraction rounded up to a whole day on the
  // last day of the week is the start of the next week, not an error.
  if (second >= 604800 && datum.GetHour() < 24) {
    ++week;
    second -= 604800;
  }
  GPSws result;
  result.Set(week, second);
  return result;
}

inline ymdhms mjd2ymdhms(const mjd& mjdd) {
  const timeconversedetail::CalendarDate date = timeconversedetail::DateOfDayNumber(mjdd.GetMJDay());
  unsigned short hour, minute;
  long double second;
  Sec2HMS(mjdd.GetSecond(), hour, minute, second);
  ymdhms result;
  result.Set(date.year, date.month, date.day, hour, minute, second);
  return result;
}

inline GPSws mjd2GPSws(const mjd& dt) {
  using timeconversedetail::MJDGPSEpoch;
  const unsigned long day = dt.GetMJDay();
  GPSws result;
  if (day < static_cast<unsigned long>(MJDGPSEpoch)) {
    // No GPS week: week 0 with a negative second, which its check refuses.
    result.Set(0, (static_cast<long double>(day) - MJDGPSEpoch) * 86400);
    return result;
  }
  const unsigned long days = day - MJDGPSEpoch;
  const unsigned long weeks = days / 7;
  const unsigned long dayInWeek = days - 7 * weeks;
  const long double second = static_cast<double>(dayInWeek) * 86400.0 + dt.GetSecond();
  result.Set(epochparts::Count16(static_cast<long double>(weeks)), second);
  return result;
}

// The day and the second of day both come from the second of week rounded to
// double, so a second a hair below the end of a day cannot round to second 0
// while the day stays behind.
inline mjd GPSws2mjd(const GPSws& gws) {
  const double secondOfWeek = static_cast<double>(gws.GetSecond());
  const long long day = 7LL * gws.GetWeek() +
                        timeconversedetail::WholePart(static_cast<long double>(secondOfWeek) / 86400) +
                        timeconversedetail::MJDGPSEpoch;
  mjd result;
  result.Set(day < 0 ? ULONG_MAX : static_cast<unsigned long>(day), std::fmod(secondOfWeek, 86400.0));
  return result;
}

// The time of day comes from the fraction of the day as a double; its
// products with 24, 1440 and 86400 are exact in extended precision, so the
// second lies in [0, 60). A second within 1e-5 s of 60 carries into the
// minute, and a minute of 60 into the hour; nothing carries into the day.
inline ymdhms GPSws2ymdhms(const GPSws& gws) {
  using timeconversedetail::WholePart;
  const double secondOfWeek = static_cast<double>(gws.GetSecond());
  const long long dayNumber =
      7LL * gws.GetWeek() + WholePart(static_cast<long double>(secondOfWeek) / 86400) + timeconversedetail::MJDGPSEpoch;
  const long double fraction = static_cast<double>(std::fmod(secondOfWeek, 86400.0) / 86400.0);
  const timeconversedetail::CalendarDate date = timeconversedetail::DateOfDayNumber(dayNumber);
  long long hour = WholePart(fraction * 24);
  long long minute = WholePart(fraction * 1440) - 60 * hour;
  long double second = fraction * 86400 - hour * 3600.0L - minute * 60.0L;
  if (std::fabs(second - 60) < 1e-5) {
    second = 0.0L;
    ++minute;
  }
  if (minute == 60) {
    minute = 0;
    ++hour;
  }
  ymdhms result;
  result.Set(date.year, date.month, date.day, epochparts::Count16(hour), epochparts::Count16(minute),
             second);
  return result;
}
