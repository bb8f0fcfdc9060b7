// Modified Julian Date: day number and second of day, range-checked, with
// arithmetic in seconds and days, tolerant comparisons, its text reader and
// the layouts it prints in under the process-wide settings of mjdns.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iomanip>
#include <iostream>

#include "GNSS/EpochParts.h"

namespace mjdns {
enum { MJDSEC, MJDDEC, MJDHMS, MJD, SP3 };
inline unsigned short NDecSecond = 1;   // decimals of the second of day
inline unsigned short PrintFormat = MJDSEC;
}  // namespace mjdns

class mjd {
 public:
  mjd() : mjday(0), second(0.0L) {}
  mjd(unsigned long d, long double s) { Set(d, s); }
  mjd(const mjd& dt) : mjday(dt.mjday), second(dt.second) { TestDatum(); }
  ~mjd() {}

  mjd& operator=(const mjd& datum) {
    if (this == &datum) return *this;
    mjday = datum.mjday;
    second = datum.second;
    TestDatum();
    return *this;
  }

  // A decimal MJD below 0 or beyond the valid days has no day number: the
  // truncation would fold -0.25 onto day 0 and large values back into range.
  mjd& operator=(const long double mdec) {
    if (!(mdec >= 0 && mdec < MaxMJDay + 1)) Error("MJDAY not valid");
    mjday = static_cast<std::uint32_t>(mdec);
    second = (mdec - std::floor(mdec)) * SecondsPerDay;
    TestDatum();
    return *this;
  }

  void Set(unsigned long d, long double s) {
    mjday = Day32(d);
    second = s;
    TestDatum();
  }
  void SetMJDay(unsigned long d) {
    mjday = Day32(d);
    if (!TestMJDay()) Error("MJDAY not valid");
  }
  // Unchecked: the delay table steps through a day with it.
  void SetSecond(long double s) { second = s; }

  unsigned long GetMJDay() const { return mjday; }
  long double GetSecond() const { return second; }
  long double GetMJDDec() const { return mjday + second / SecondsPerDay; }

  // None of the arithmetic checks its result.
  mjd& operator+=(long double dsec) {
    if (!std::isfinite(dsec)) {
      second += dsec;
      return *this;
    }
    const long double size = std::fabs(dsec);
    const long double days = std::floor(size / SecondsPerDay);
    if (days > UINT32_MAX) {  // more days than the counter holds
      mjday = UINT32_MAX;
      return *this;
    }
    const std::uint32_t dday = static_cast<std::uint32_t>(days);
    const long double rest = size - dday * static_cast<long double>(SecondsPerDay);
    if (dsec < 0) {
      mjday -= dday;
      second -= rest;
    } else {
      mjday += dday;
      second += rest;
    }
    if (second < 0) {
      --mjday;
      second += SecondsPerDay;
    }
    if (second > SecondsPerDay) {
      ++mjday;
      second -= SecondsPerDay;
    }
    if (std::fabs(second - SecondsPerDay) < 1e-12) {
      ++mjday;
      second = 0.0L;
    }
    return *this;
  }
  mjd& operator+=(long dday) {
    mjday += static_cast<std::uint32_t>(dday);
    return *this;
  }
  mjd& operator-=(long dday) {
    mjday -= static_cast<std::uint32_t>(dday);
    return *this;
  }

  // Equal within 1e-13 s, ten times the 1e-14 s of >= and <=; > and < are
  // exact. An object always equals itself, whatever its second holds.
  bool operator==(const mjd& datum) const {
    if (this == &datum) return true;
    return mjday == datum.mjday && std::fabs(second - datum.second) < 1e-13;
  }
  bool operator>(const mjd& datum) const {
    if (this == &datum) return false;
    if (mjday != datum.mjday) return mjday > datum.mjday;
    return second > datum.second;
  }
  bool operator<(const mjd& datum) const {
    if (this == &datum) return false;
    if (mjday != datum.mjday) return mjday < datum.mjday;
    return second < datum.second;
  }
  bool operator>=(const mjd& datum) const {
    if (this == &datum) return true;
    if (mjday != datum.mjday) return mjday > datum.mjday;
    return second - datum.second > -1e-14;
  }
  bool operator<=(const mjd& datum) const {
    if (this == &datum) return true;
    if (mjday != datum.mjday) return mjday < datum.mjday;
    return second - datum.second < 1e-14;
  }

  friend std::istream& operator>>(std::istream& input, mjd& datum);
  friend std::ostream& operator<<(std::ostream& output, const mjd& datum);

 private:
  static constexpr unsigned long MaxMJDay = 199999;
  static constexpr long SecondsPerDay = 86400;

  std::uint32_t mjday;
  long double second;

  // A day number beyond 32 bits must not wrap back into the valid range.
  static std::uint32_t Day32(unsigned long d) { return d > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(d); }

  bool TestMJDay() const { return mjday <= MaxMJDay; }
  bool TestSecond() const { return second >= 0 && second < SecondsPerDay; }
  void TestDatum() const {
    if (!TestMJDay()) Error("MJDAY not valid");
    if (!TestSecond()) Error("SECOND not valid");
  }

  [[noreturn]] static void Error(const char* error) { epochparts::ClassError("mjd", error); }

  void Sec2HMS(unsigned short& h, unsigned short& m, long double& s) const {
    epochparts::SplitDaySecond(second, h, m, s);
  }

  static void ReadDay(std::istream& input, std::uint32_t& field) {
    long long value = field;  // kept when nothing can be read
    input >> value;
    field = value >= 0 && value <= static_cast<long long>(UINT32_MAX) ? static_cast<std::uint32_t>(value) : UINT32_MAX;
  }

};

// Seconds from d2 to d1; the day difference is taken as a non-negative count
// so that the unsigned day numbers never wrap.
inline long double operator-(const mjd& d1, const mjd& d2) {
  const unsigned long day1 = d1.GetMJDay();
  const unsigned long day2 = d2.GetMJDay();
  if (day1 >= day2) return static_cast<long double>(day1 - day2) * 86400 + (d1.GetSecond() - d2.GetSecond());
  return (d1.GetSecond() - d2.GetSecond()) - static_cast<long double>(day2 - day1) * 86400;
}

// Day number and second of day separated by any white space. The stream's
// state is left to the caller: the check judges what the extraction left.
inline std::istream& operator>>(std::istream& input, mjd& datum) {
  mjd::ReadDay(input, datum.mjday);
  input >> datum.second;
  datum.TestDatum();
  return input;
}

// Writes the epoch in the layout of mjdns::PrintFormat and leaves the stream
// in that layout's notation, precision and fill: later numbers rely on it.
inline std::ostream& operator<<(std::ostream& output, const mjd& datum) {
  const epochparts::RightAligned right(output);
  const unsigned short n = mjdns::NDecSecond;
  switch (mjdns::PrintFormat) {
    case mjdns::MJDSEC:
      output << std::fixed << std::setw(6) << datum.mjday << std::setw(n + 7) << std::setprecision(n) << datum.second
             << std::setfill(' ');
      break;
    case mjdns::MJDDEC:
      output << std::fixed << std::setw(n + 7) << std::setprecision(n) << datum.GetMJDDec();
      break;
    case mjdns::MJDHMS: {
      unsigned short h, m;
      long double s;
      datum.Sec2HMS(h, m, s);
      output << std::fixed << std::setw(6) << datum.mjday << "  " << std::setfill('0') << std::setw(2) << h << ':'
             << std::setw(2) << m << ':';
      epochparts::PrintSecond(output, s, n);
      output << std::setfill(' ');
      break;
    }
    case mjdns::MJD:
      output << std::fixed << std::setw(6) << datum.mjday;
      break;
    case mjdns::SP3:
      output << std::fixed << std::setw(6) << datum.mjday << std::setw(16) << std::setprecision(13)
             << datum.second / 86400 << std::setfill(' ');
      break;
    default:
      break;
  }
  return output;
}
