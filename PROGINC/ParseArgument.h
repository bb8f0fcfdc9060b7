// Parsers that turn one command-line argument into a value. An option is a
// dash, one character and its value right after it (-f46.5, -d2019-01-15);
// `npos`/`pos` is where the value begins. Epochs go through the checking
// setters of ymdhms, lists into a matrix; fields are cut with cstringf.
// Numbers are read with strtod and strtoll, which read the same on every
// platform: atof stands for strtod, but Windows' own atof reads no nan, inf
// or hexadecimal, and its long, which strtol saturates at, has 32 bits.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "GNSS/ymdhms.h"
#include "PROGINC/ProgramError.h"
#include "PROGINC/cstringf.h"
#include "matrix/matrix.h"

namespace parseargumentdetail {

// The value text from `pos`: a position at or past the NUL gives the empty
// text, so nothing beyond the argument is read. A negative position counts as
// the start of the argument.
inline const char* ValueText(const char* argi, long pos) {
  const size_t len = std::strlen(argi);
  if (pos < 0) return argi;
  return argi + (static_cast<size_t>(pos) < len ? static_cast<size_t>(pos) : len);
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whole-rest copies go into the caller's array only when they fit with their
// NUL; a longer value is refused rather than cut, since a cut file name would
// silently name another file.
[[noreturn]] inline void RefuseLongValue(const char* argi, const char* value, size_t size) {
  const std::string option(argi, static_cast<size_t>(value - argi));
  const std::string message =
      "ARGUMENT VALUE LONGER THAN " + std::to_string(size - 1) + " CHARACTERS [" + option + "]!";
  ProgramError("SkyLag", message.c_str());
}

// A whole number beyond int would wrap silently in atoi or sscanf's %d and
// give another, plausible value: it is refused instead.
[[noreturn]] inline void RefuseOutOfRange(const char* what, const char* argi) {
  const std::string message = std::string(what) + " OUT OF RANGE [" + argi + "]!";
  ProgramError("SkyLag", message.c_str());
}

inline bool FitsInt(long long v) { return v >= INT_MIN && v <= INT_MAX; }

inline void CopyValue(const char* argi, const char* value, char* dest, size_t size) {
  const size_t len = std::strlen(value);
  if (len >= size) RefuseLongValue(argi, value, size);
  std::memcpy(dest, value, len + 1);
}

// Epoch fields in fixed columns from the value start: year 4, month, day,
// hour and minute 2 characters each, one separator of any kind between.
struct DateColumn { int offset, width; };
constexpr DateColumn kYear{0, 4}, kMonth{5, 2}, kDay{8, 2}, kHour{11, 2}, kMinute{14, 2};
constexpr int kSecondOffset = 17;  // the seconds run to the end of the argument

// atoi of the field, low 16 bits: a negative field wraps and fails its test.
inline unsigned short DateField(const char* value, DateColumn column) {
  char field[10];
  substr(value, column.offset, column.width, field);
  return static_cast<unsigned short>(std::atoi(field));
}

inline long double SecondField(const char* value) {
  const std::string rest = ValueText(value, kSecondOffset);
  return static_cast<long double>(std::strtod(rest.c_str(), nullptr));
}

inline void SetYMD(const char* value, ymdhms& dat) {
  dat.SetYear(DateField(value, kYear));
  dat.SetMonth(DateField(value, kMonth));
  dat.SetDay(DateField(value, kDay));
}

// Identifier k is three characters: system letter and two digits.
template <class T>
void SatList(const char* argi, matrix<T>& satprn, int npos) {
  const std::string list = ValueText(argi, npos);
  const long n = static_cast<long>(list.size() / 3);
  satprn.Resize(n, 1);
  for (long k = 0; k < n; ++k) {
    const char* id = list.c_str() + 3 * k;
    int prn = 10 * (id[1] - '0') + (id[2] - '0');
    if (id[0] == 'R') prn += 100;
    if (id[0] == 'E') prn += 200;
    satprn(k) = static_cast<T>(prn);
  }
}

// The first number is digits and dots only, so a sign ends it; the second is
// whatever follows the character that ended it.
inline void TwoNumbers(const char* argi, int pos, double& first, double& second) {
  const char* value = ValueText(argi, pos);
  size_t n = 0;
  while (IsDigit(value[n]) || value[n] == '.') ++n;
  first = std::strtod(std::string(value, n).c_str(), nullptr);
  second = value[n] == '\0' ? 0.0 : std::strtod(value + n + 1, nullptr);
}

// List texts are held after a sentinel 'X', so the first character has a
// non-number before it, as every later start has.
inline std::string ListLine(const char* argi, int pos) { return "X" + std::string(ValueText(argi, pos)); }

inline bool IsNumberChar(char c) { return IsDigit(c) || c == '-' || c == '.'; }

// A lone '-' or '.' starts no number unless a digit follows it.
inline bool StartsNumber(const std::string& line, size_t i) {
  return !IsNumberChar(line[i - 1]) && IsNumberChar(line[i]) && (IsDigit(line[i]) || IsDigit(line[i + 1]));
}

// Each number is converted from its start to the end of the list, as far as
// the conversion reads. A one-character list stores its value in element 0
// even when it is no number.
template <class T, class Convert>
void StoreList(const char* argi, matrix<T>& list, int pos, Convert convert) {
  const std::string line = ListLine(argi, pos);
  if (line.size() == 2) {
    list(0) = convert(line.c_str() + 1);
    return;
  }
  long k = 0;
  for (size_t i = 1; i < line.size(); ++i)
    if (StartsNumber(line, i)) list(k++) = convert(line.c_str() + i);
}

}  // namespace parseargumentdetail

// Copies the value text; refuses a value that `file` cannot hold with its NUL.
template <size_t N>
void ParseFileName(const char* argi, char (&file)[N], int npos) {
  const char* value = parseargumentdetail::ValueText(argi, npos);
  parseargumentdetail::CopyValue(argi, value, file, N);
}

inline void ParseFileName(const char* argi, std::string& file, int npos) {
  file = parseargumentdetail::ValueText(argi, npos);
}

template <class Name>
void GetFileName(const char* arg, Name& file, bool& isFile, bool& verbose, short npos, const char* printString) {
  ParseFileName(arg, file, npos);
  isFile = true;
  if (verbose) std::cerr << printString << file << "!" << std::endl;
}

inline float ParseFloat(const char* argi, int npos) {
  return Single(std::strtod(parseargumentdetail::ValueText(argi, npos), nullptr));
}

inline double ParseDouble(const char* argi, int npos) {
  return std::strtod(parseargumentdetail::ValueText(argi, npos), nullptr);
}

// atoi, which is strtol cut to int; strtoll saturates, so a value beyond int
// is seen and refused.
inline int ParseInteger(const char* argi, int npos) {
  const long long v = std::strtoll(parseargumentdetail::ValueText(argi, npos), nullptr, 10);
  if (!parseargumentdetail::FitsInt(v)) parseargumentdetail::RefuseOutOfRange("WHOLE NUMBER", argi);
  return static_cast<int>(v);
}

// The text after the first `c` in the whole argument; `strng` is left alone
// when there is no `c`, and a `c` of NUL gives the empty text.
template <size_t N>
void ParseString(const char* argi, char (&strng)[N], char c) {
  if (c == '\0') {
    strng[0] = '\0';
    return;
  }
  const char* at = std::strchr(argi, c);
  if (at != nullptr) parseargumentdetail::CopyValue(argi, at + 1, strng, N);
}

inline void ParseString(const char* argi, std::string& strng, char c) {
  if (c == '\0') {
    strng.clear();
    return;
  }
  const char* at = std::strchr(argi, c);
  if (at != nullptr) strng = at + 1;
}

// Date in fixed columns, time 00:00:00; each field is checked as it is set.
inline void ParseYMD(const char* argi, ymdhms& dat, int npos) {
  parseargumentdetail::SetYMD(parseargumentdetail::ValueText(argi, npos), dat);
  dat.SetHour(0);
  dat.SetMinute(0);
  dat.SetSecond(0);
}

// Date and time in fixed columns, as 2019-01-15-12:00:00 or 2019.01.15.12.00.00:
// fields are columns, so January must be written 01. A field the argument does
// not reach counts 0; a failing field ends the program before the next is read.
inline void ParseDate(const char* argi, ymdhms& dat, int npos) {
  using namespace parseargumentdetail;
  const char* value = ValueText(argi, npos);
  SetYMD(value, dat);
  dat.SetHour(DateField(value, kHour));
  dat.SetMinute(DateField(value, kMinute));
  dat.SetSecond(SecondField(value));
}

// Hours:minutes:seconds as seconds of day, with no range test (25:00:00 gives
// 90000); missing parts count 0.
// As sscanf with "%d:%d:%Lf", each field read only after the one before it
// and its colon; the hours and minutes are read by strtoll (which
// saturates) so that a value beyond int is refused rather than wrapped.
inline long double ParseHMS(const char* argi, int npos) {
  long long hours = 0, minutes = 0;
  long double seconds = 0;
  const char* text = parseargumentdetail::ValueText(argi, npos);
  char* end = nullptr;
  const long long h = std::strtoll(text, &end, 10);
  if (end != text) {
    hours = h;
    if (*end == ':') {
      text = end + 1;
      const long long m = std::strtoll(text, &end, 10);
      if (end != text) {
        minutes = m;
        if (*end == ':') std::sscanf(end + 1, "%Lf", &seconds);
      }
    }
  }
  if (!parseargumentdetail::FitsInt(hours) || !parseargumentdetail::FitsInt(minutes))
    parseargumentdetail::RefuseOutOfRange("TIME OF DAY", argi);
  return (static_cast<long double>(hours) * 3600 + static_cast<long double>(minutes) * 60) + seconds;
}

// Runs of RINEX identifiers (G05R12E01 gives 5, 112, 201); GLONASS adds 100,
// Galileo 200. A trailing part of one or two characters is ignored.
inline void ParseSatList(const char* argi, matrix<unsigned short>& satprn, int npos) {
  parseargumentdetail::SatList(argi, satprn, npos);
}

inline void ParseSatList(const char* argi, matrix<short>& satprn, int npos) {
  parseargumentdetail::SatList(argi, satprn, npos);
}

inline void ParseSigPpm(const char* argi, float& sig, float& ppm) {
  double first, second;
  parseargumentdetail::TwoNumbers(argi, 2, first, second);
  sig = Single(first);
  ppm = Single(second);
}

inline void ParseSigPpm(const char* argi, long double& sig, long double& ppm, int pos) {
  double first, second;
  parseargumentdetail::TwoNumbers(argi, pos, first, second);
  sig = first;
  ppm = second;
}

inline void ParseIncXY(const char* argi, double& ix, double& iy) { parseargumentdetail::TwoNumbers(argi, 2, ix, iy); }

// Three numbers, each a run of digits, '.' and '-' with exactly one other
// character after it: '-' can begin a number but not separate two (-5/5).
inline void Parse1DNodes(const char* argi, double& x0, double& xn, double& dx) {
  const char* rest = parseargumentdetail::ValueText(argi, 2);
  for (double* node : {&x0, &xn, &dx}) {
    size_t n = 0;
    while (parseargumentdetail::IsNumberChar(rest[n])) ++n;
    *node = std::strtod(std::string(rest, n).c_str(), nullptr);
    rest += n;
    if (*rest != '\0') ++rest;
  }
}

// Two integers with one character of any kind between (10.3 gives 10 and 3);
// a sign at `pos` is that character, so -3.2 gives -3 and 3.
inline void ParsePrintOpt(const char* argi, short& nA, short& nD, int pos) {
  const char* value = parseargumentdetail::ValueText(argi, pos);
  nA = static_cast<short>(std::atoi(value));
  size_t n = 0;
  while (parseargumentdetail::IsDigit(value[n])) ++n;
  if (value[n] != '\0') ++n;
  nD = static_cast<short>(std::atoi(value + n));
}

// Numbers in a list such as 1,-2, 3.5; the list parsers store as many as
// this counts, so the caller sizes the matrix with it.
inline long CountListOfNums(const char* argi, int pos) {
  const std::string line = parseargumentdetail::ListLine(argi, pos);
  long count = 0;
  for (size_t i = 1; i < line.size(); ++i)
    if (parseargumentdetail::StartsNumber(line, i)) ++count;
  return count;
}

// `nList` is kept for the callers' sake; the count comes from CountListOfNums.
inline void ParseListofLInts(const char* argi, long& /*nList*/, matrix<long>& LInt, int pos) {
  parseargumentdetail::StoreList(argi, LInt, pos, [](const char* text) { return static_cast<long>(std::atoi(text)); });
}

inline void ParseListofDbls(const char* argi, long& /*nList*/, matrix<double>& LInt, int pos) {
  parseargumentdetail::StoreList(argi, LInt, pos, [](const char* text) { return std::strtod(text, nullptr); });
}

inline void ParseListofLongDbls(const char* argi, long& /*nList*/, matrix<long double>& LInt, int pos) {
  parseargumentdetail::StoreList(argi, LInt, pos,
                                 [](const char* text) { return static_cast<long double>(std::strtod(text, nullptr)); });
}
