// Calendar epoch: Gregorian date and time of day with fractional seconds,
// range-checked, with its text reader and the layouts it prints in under the
// process-wide settings of ymdhmsns.
#pragma once

#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <iostream>

#include "GNSS/EpochParts.h"

namespace ymdhmsns {
enum { YMDHMS, YDHMS, YDSEC, YMD, YDEC, YD };                  // layouts
enum { RINEXHEADER, RINEXDATA, NORINEX, SP3, SINEX };          // types
inline unsigned short NDecSecond = 1;  // decimals of the second; the decimal year gets 6 more
inline unsigned short PrintFormat = YMDHMS;
inline unsigned short PrintType = NORINEX;
}  // namespace ymdhmsns

class ymdhms {
 public:
  ymdhms() : year(1980), month(1), day(1), hour(0), minute(0), second(0.0L) {}
  ymdhms(unsigned short y, unsigned short m, unsigned short d, unsigned short h, unsigned short mn, long double s) {
    Set(y, m, d, h, mn, s);
  }
  ymdhms(const ymdhms& dt)
      : year(dt.year), month(dt.month), day(dt.day), hour(dt.hour), minute(dt.minute), second(dt.second) {
    TestDatum();
  }
  ~ymdhms() {}

  ymdhms& operator=(const ymdhms& datum) {
    if (this == &datum) return *this;
    year = datum.year;
    month = datum.month;
    day = datum.day;
    hour = datum.hour;
    minute = datum.minute;
    second = datum.second;
    TestDatum();
    return *this;
  }

  void Set(unsigned short y, unsigned short m, unsigned short d, unsigned short h, unsigned short mn, long double s) {
    year = y;
    month = m;
    day = d;
    hour = h;
    minute = mn;
    second = s;
    TestDatum();
  }

  unsigned short GetYear() const { return year; }
  unsigned short GetMonth() const { return month; }
  unsigned short GetDay() const { return day; }
  unsigned short GetHour() const { return hour; }
  unsigned short GetMinute() const { return minute; }
  long double GetSecond() const { return second; }
  long double GetDaySecond() const { return hour * 3600.0L + minute * 60.0L + second; }
  // Every path that sets the month checks it, so it always indexes the table.
  unsigned short GetDayOfYear() const { return month_day[LeapYear(year)][month - 1] + day; }
  long double GetYearDec() const {
    const int leap = LeapYear(year) ? 1 : 0;
    return year + ((GetDayOfYear() - 1) + GetDaySecond() / 86400) / static_cast<long double>(365 + leap);
  }

  // Each setter checks its own field alone, against the others as they stand:
  // SetMonth(2) on 31 January leaves 31 February until something checks it.
  void SetYear(unsigned short y) {
    year = y;
    if (!TestYear()) Error("YEAR not valid");
  }
  void SetMonth(unsigned short m) {
    month = m;
    if (!TestMonth()) Error("MONTH not valid");
  }
  void SetDay(unsigned short d) {
    day = d;
    if (!TestDay()) Error("DAY not valid");
  }
  void SetHour(unsigned short h) {
    hour = h;
    if (!TestHour()) Error("HOUR not valid");
  }
  void SetMinute(unsigned short m) {
    minute = m;
    if (!TestMinute()) Error("MINUTE not valid");
  }
  void SetSecond(long double s) {
    second = s;
    if (!TestSecond()) Error("SECOND not valid");
  }
  void SetHMS(unsigned short h, unsigned short m, long double s) {
    SetHour(h);
    SetMinute(m);
    SetSecond(s);
  }

  void SetDayOfYear(unsigned short y, unsigned short doy) {
    SetYear(y);
    const int leap = LeapYear(year) ? 1 : 0;
    hour = 0;
    minute = 0;
    second = 0.0L;
    unsigned short m = 0;  // 0 for day 0, 13 beyond the end of the year
    while (m <= 12 && month_day[leap][m] < doy) ++m;
    SetMonth(m);
    SetDay(doy - month_day[leap][month - 1]);
  }

  // Unchecked on purpose: the application walks through a day with it and
  // relies on 24:00:00 (and beyond) being held until a conversion judges it.
  void SetDaySecond(long double s) { Sec2HMS(s, hour, minute, second); }

  void SetYDec(double ydec) {
    // Outside the valid years the truncation to 16 bits is undefined or wraps
    // round into the range; such a decimal year has no valid year at all.
    if (!(ydec >= 1901 && ydec < 2200)) Error("YEAR not valid");
    year = static_cast<unsigned short>(ydec);
    const int leap = LeapYear(year) ? 1 : 0;
    const double doyd = (ydec - std::trunc(ydec)) * (365 + leap) + 1;
    const unsigned short doy = static_cast<unsigned short>(doyd);
    SetDayOfYear(year, doy);
    Sec2HMS((doyd - doy) * 86400, hour, minute, second);
  }

  friend std::istream& operator>>(std::istream& input, ymdhms& datum);
  friend std::ostream& operator<<(std::ostream& output, const ymdhms& datum);

 private:
  unsigned short year;
  unsigned short month;
  unsigned short day;
  unsigned short hour;
  unsigned short minute;
  long double second;

  // Days before each month; entry 12 is the length of the year.
  static constexpr int month_day[2][13] = {
      {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
      {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
  };

  static bool LeapYear(unsigned short yr) { return epochparts::LeapYear(yr); }

  bool TestYear() const { return year >= 1901 && year <= 2199; }
  bool TestMonth() const { return month >= 1 && month <= 12; }
  bool TestDay() const {
    if (!TestMonth()) return false;
    const int leap = LeapYear(year) ? 1 : 0;
    return day >= 1 && day <= month_day[leap][month] - month_day[leap][month - 1];
  }
  // Hours up to 59, not 23: the 24:00:00 of SetDaySecond(86400) must survive
  // a copy.
  bool TestHour() const { return hour <= 59; }
  bool TestMinute() const { return minute <= 59; }
  bool TestSecond() const { return second >= 0 && second < 60; }
  void TestDatum() const {
    if (!TestYear()) Error("YEAR not valid");
    if (!TestMonth()) Error("MONTH not valid");
    if (!TestDay()) Error("DAY not valid");
    if (!TestHour()) Error("HOUR not valid");
    if (!TestMinute()) Error("MINUTE not valid");
    if (!TestSecond()) Error("SECOND not valid");
  }

  [[noreturn]] static void Error(const char* error) { epochparts::ClassError("ymdhms", error); }

  static void Sec2HMS(long double second, unsigned short& h, unsigned short& m, long double& s) {
    epochparts::SplitDaySecond(second, h, m, s);
  }

  // Years from 2100 on have no two-digit form and come out as 100 to 199.
  int TwoDigitYear() const { return year >= 2000 ? year - 2000 : year - 1900; }

  void PrintRinexHeader(std::ostream& output) const {
    output << std::fixed << std::setw(6) << year << std::setw(6) << month << std::setw(6) << day << std::setw(6)
           << hour << std::setw(6) << minute << std::setw(13) << std::setprecision(7) << second;
  }
  void PrintRinexData(std::ostream& output) const {
    output << std::fixed << std::setw(3) << TwoDigitYear() << std::setw(3) << month << std::setw(3) << day
           << std::setw(3) << hour << std::setw(3) << minute << std::setw(11) << std::setprecision(7) << second;
  }
  void PrintSP3(std::ostream& output) const {
    output << std::fixed << std::setw(4) << year << std::setw(3) << month << std::setw(3) << day << std::setw(3)
           << hour << std::setw(3) << minute << std::setw(12) << std::setprecision(8) << second;
  }
  void PrintSinex(std::ostream& output) const {
    output << std::fixed << std::setfill('0') << std::setw(2) << TwoDigitYear() << ':' << std::setw(3)
           << GetDayOfYear() << ':' << std::setw(5) << std::setprecision(0) << GetDaySecond() << std::setfill(' ');
  }
  // The plain layouts begin with the year in the fill in force, then switch
  // to zero fill for the calendar fields.
  void PrintYear(std::ostream& output) const { output << std::fixed << std::setw(5) << year << '-' << std::setfill('0'); }
  void PrintLayout(std::ostream& output, unsigned short format, unsigned short n) const {
    switch (format) {
      case ymdhmsns::YMDHMS:
        PrintYear(output);
        output << std::setw(2) << month << '-' << std::setw(2) << day << ' ' << std::setw(2) << hour << ':'
               << std::setw(2) << minute << ':';
        epochparts::PrintSecond(output, second, n);
        output << std::setfill(' ');
        break;
      case ymdhmsns::YDHMS:
        PrintYear(output);
        output << std::setw(3) << GetDayOfYear() << ' ' << std::setw(2) << hour << ':' << std::setw(2) << minute
               << ':';
        epochparts::PrintSecond(output, second, n);
        output << std::setfill(' ');
        break;
      case ymdhmsns::YDSEC:
        PrintYear(output);
        output << std::setw(3) << GetDayOfYear() << ' ' << std::setfill(' ') << std::setw(n + 7)
               << std::setprecision(n) << GetDaySecond();
        break;
      case ymdhmsns::YMD:
        PrintYear(output);
        output << std::setw(2) << month << '-' << std::setw(2) << day << std::setfill(' ');
        break;
      case ymdhmsns::YDEC:
        output << std::fixed << std::setw(n + 12) << std::setprecision(n + 6) << GetYearDec();
        break;
      case ymdhmsns::YD:
        PrintYear(output);
        output << std::setw(3) << GetDayOfYear() << std::setfill(' ');
        break;
      default:  // no such layout: nothing is written
        break;
    }
  }
};

// Six numbers separated by any white space, line ends included; a year of 99
// or less is a two-digit year (0 to 79 for 2000 to 2079, 80 to 99 for 1980 to
// 1999). The stream's state is left to the caller: the check judges the
// fields as the extraction left them.
inline std::istream& operator>>(std::istream& input, ymdhms& datum) {
  epochparts::ReadField16(input, datum.year);
  epochparts::ReadField16(input, datum.month);
  epochparts::ReadField16(input, datum.day);
  epochparts::ReadField16(input, datum.hour);
  epochparts::ReadField16(input, datum.minute);
  input >> datum.second;
  if (datum.year <= 99) datum.year += datum.year < 80 ? 2000 : 1900;
  datum.TestDatum();
  return input;
}

// Writes the epoch in the layout of ymdhmsns::PrintType (RINEX header, RINEX
// data, SP3, SINEX) or, for any other type, of ymdhmsns::PrintFormat, and
// leaves the stream in that layout's notation, precision and fill: numbers
// written after a date rely on it.
inline std::ostream& operator<<(std::ostream& output, const ymdhms& datum) {
  const epochparts::RightAligned right(output);
  switch (ymdhmsns::PrintType) {
    case ymdhmsns::RINEXHEADER:
      datum.PrintRinexHeader(output);
      break;
    case ymdhmsns::RINEXDATA:
      datum.PrintRinexData(output);
      break;
    case ymdhmsns::SP3:
      datum.PrintSP3(output);
      break;
    case ymdhmsns::SINEX:
      datum.PrintSinex(output);
      break;
    default:
      datum.PrintLayout(output, ymdhmsns::PrintFormat, ymdhmsns::NDecSecond);
      break;
  }
  return output;
}
