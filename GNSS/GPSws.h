// GPS week and second of week, range-checked, with arithmetic in seconds and
// weeks, its text reader and the layouts it prints in under the process-wide
// settings of gpswsns.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iomanip>
#include <iostream>

#include "GNSS/EpochParts.h"

namespace gpswsns {
enum { GPSWS, GPSWDS, GPSWDHMS, GPSWD, SP3 };
inline unsigned short NDecSecond = 1;  // decimals of the second of week or day
inline unsigned short PrintFormat = GPSWS;
}  // namespace gpswsns

class GPSws {
 public:
  GPSws() : week(0), second(0.0L) {}
  GPSws(unsigned short w, long double s) { Set(w, s); }
  GPSws(const GPSws& dt) : week(dt.week), second(dt.second) { TestDatum(); }
  ~GPSws() {}

  GPSws& operator=(const GPSws& datum) {
    if (this == &datum) return *this;
    week = datum.week;
    second = datum.second;
    TestDatum();
    return *this;
  }

  void Set(unsigned short w, long double s) {
    week = w;
    second = s;
    TestDatum();
  }
  void SetWeek(unsigned short w) {
    week = w;
    if (!TestWeek()) Error("WEEK not valid");
  }
  void SetSecond(long double s) {
    second = s;
    if (!TestSecond()) Error("SECOND not valid");
  }

  unsigned short GetWeek() const { return week; }
  long double GetSecond() const { return second; }
  unsigned short GetWeekDay() const { return epochparts::Count16(std::trunc(second / SecondsPerDay)); }
  long double GetDaySecond() const { return second - GetWeekDay() * static_cast<long double>(SecondsPerDay); }

  // None of the arithmetic checks its result; the week counts in 16 bits.
  GPSws& operator+=(long double dsec) {
    if (!std::isfinite(dsec)) {
      second += dsec;
      return *this;
    }
    const long double size = std::fabs(dsec);
    const long double weeks = std::floor(size / SecondsPerWeek);
    if (weeks > UINT32_MAX) {  // a step no week count can express
      week = UINT16_MAX;
      return *this;
    }
    const std::uint32_t dweek = static_cast<std::uint32_t>(weeks);
    const long double rest = size - dweek * static_cast<long double>(SecondsPerWeek);
    if (dsec < 0) {
      week = static_cast<unsigned short>(week - dweek);
      second -= rest;
    } else {
      week = static_cast<unsigned short>(week + dweek);
      second += rest;
    }
    if (second < 0) {
      --week;
      second += SecondsPerWeek;
    }
    if (second > SecondsPerWeek) {
      ++week;
      second -= SecondsPerWeek;
    }
    if (std::fabs(second - SecondsPerWeek) < 1e-12) {
      ++week;
      second = 0.0L;
    }
    return *this;
  }
  GPSws& operator+=(unsigned short dweek) {
    week = static_cast<unsigned short>(week + dweek);
    return *this;
  }

  friend std::istream& operator>>(std::istream& input, GPSws& datum);
  friend std::ostream& operator<<(std::ostream& output, const GPSws& datum);

 private:
  static constexpr unsigned short MaxWeek = 11999;
  static constexpr long SecondsPerDay = 86400;
  static constexpr long SecondsPerWeek = 604800;

  unsigned short week;
  long double second;

  bool TestWeek() const { return week <= MaxWeek; }
  bool TestSecond() const { return second >= 0 && second < SecondsPerWeek; }
  void TestDatum() const {
    if (!TestWeek()) Error("WEEK not valid");
    if (!TestSecond()) Error("SECOND not valid");
  }

  [[noreturn]] static void Error(const char* error) { epochparts::ClassError("GPSws", error); }

  void Sec2HMS(unsigned short& h, unsigned short& m, long double& s) const {
    epochparts::SplitDaySecond(GetDaySecond(), h, m, s);
  }
};

// Week and second of week separated by any white space. The stream's state is
// left to the caller: the check judges what the extraction left.
inline std::istream& operator>>(std::istream& input, GPSws& datum) {
  epochparts::ReadField16(input, datum.week);
  input >> datum.second;
  datum.TestDatum();
  return input;
}

// Writes the epoch in the layout of gpswsns::PrintFormat and leaves the
// stream in that layout's notation, precision and fill.
inline std::ostream& operator<<(std::ostream& output, const GPSws& datum) {
  const epochparts::RightAligned right(output);
  const unsigned short n = gpswsns::NDecSecond;
  switch (gpswsns::PrintFormat) {
    case gpswsns::GPSWS:
      output << std::fixed << std::setw(5) << datum.week << std::setw(n + 8) << std::setprecision(n) << datum.second
             << std::setfill(' ');
      break;
    case gpswsns::GPSWDS:
      output << std::fixed << std::setw(5) << datum.week << std::setw(2) << datum.GetWeekDay() << std::setw(n + 7)
             << std::setprecision(n) << datum.GetDaySecond() << std::setfill(' ');
      break;
    case gpswsns::GPSWDHMS: {
      unsigned short h, m;
      long double s;
      datum.Sec2HMS(h, m, s);
      output << std::fixed << std::setw(5) << datum.week << std::setw(2) << datum.GetWeekDay() << "  "
             << std::setfill('0') << std::setw(2) << h << ':' << std::setw(2) << m << ':';
      epochparts::PrintSecond(output, s, n);
      output << std::setfill(' ');
      break;
    }
    case gpswsns::GPSWD:  // neither fixed notation nor a precision
      output << ' ' << std::setfill('0') << std::setw(4) << datum.week << std::setfill(' ') << std::setw(2)
             << datum.GetWeekDay();
      break;
    case gpswsns::SP3:
      output << std::fixed << std::setw(5) << datum.week << std::setw(16) << std::setprecision(8) << datum.second
             << std::setfill(' ');
      break;
    default:
      break;
  }
  return output;
}
