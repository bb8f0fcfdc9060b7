// Header record of a RINEX navigation file with the eight Klobuchar broadcast
// coefficients, its reader, and the GPS L1 broadcast ionospheric delay.
// Uses the reports of ProgramError and the fixed-column helpers of cstringf.
#pragma once

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <istream>

#include "PROGINC/ProgramError.h"
#include "PROGINC/cstringf.h"
#include "funkcije/KotnePretvorbe.h"

namespace ionklobucharns {

// One header line as read: 99 characters and the NUL (RINEX lines have 80).
inline constexpr int LineSize = 100;
// The warning quotes the line from the label column on.
inline constexpr int LabelColumn = 60;

enum class Record {
  EndOfHeader, VersionType, PgmRunByDate, IonAlpha, IonBeta, DeltaUTC, LeapSeconds, Comment, Unknown
};

struct Label {
  const char* text;
  Record record;
};

// Searched for anywhere in the line, in this order: the first found decides,
// so a COMMENT that quotes an earlier label is read as that label's line.
inline constexpr Label Labels[] = {
    {"END OF HEADER", Record::EndOfHeader},
    {"RINEX VERSION / TYPE", Record::VersionType},
    {"PGM / RUN BY / DATE", Record::PgmRunByDate},
    {"ION ALPHA", Record::IonAlpha},
    {"ION BETA", Record::IonBeta},
    {"DELTA-UTC: A0,A1,T,W", Record::DeltaUTC},
    {"LEAP SECONDS", Record::LeapSeconds},
    {"COMMENT", Record::Comment},
};

inline Record FindRecord(const char* navline) {
  for (const Label& label : Labels)
    if (std::strstr(navline, label.text) != nullptr) return label.record;
  return Record::Unknown;
}

// A number written as mantissa, exponent letter (D or E) and exponent: the
// letter's column is skipped, so both letters read alike.
struct ExpNumber {
  int mantissa, mantissaWidth, exponent, exponentWidth;
};

// ION ALPHA / ION BETA: 2X,4D12.4.
inline constexpr int IonFirst = 2, IonStep = 12;
inline constexpr ExpNumber IonValue = {IonFirst, 8, IonFirst + 9, 3};
// DELTA-UTC: A0,A1,T,W: 3X,2D19.12,2I9.
inline constexpr ExpNumber UtcA0 = {3, 15, 19, 3};
inline constexpr ExpNumber UtcA1 = {22, 15, 38, 3};

struct Field {
  int start, width;
};
inline constexpr Field Version = {0, 9}, Type = {20, 19};
inline constexpr Field Pgm = {0, 20}, RunBy = {20, 20}, Date = {40, 20};
inline constexpr Field UtcT = {41, 9}, UtcW = {50, 9};
inline constexpr Field Leaps = {0, 6};
// Wide enough for every field above and its NUL.
inline constexpr int FieldSize = 21;

// Empty or malformed fields read as 0 (atof, as strtod, which reads the same
// on every platform; atoi).
inline double ReadFloat(const char* navline, Field f) {
  char field[FieldSize];
  substr(navline, f.start, f.width, field);
  return std::strtod(field, nullptr);
}

inline int ReadInt(const char* navline, Field f) {
  char field[FieldSize];
  substr(navline, f.start, f.width, field);
  return std::atoi(field);
}

inline void ReadText(const char* navline, Field f, char* text) {
  substr(navline, f.start, f.width, text);
  trim(text);
}

// Mantissa and the power of ten in double; the product is what is kept.
inline long double ReadExpNumber(const char* navline, ExpNumber n, int shift = 0) {
  const double mantissa = ReadFloat(navline, {n.mantissa + shift, n.mantissaWidth});
  const int exponent = ReadInt(navline, {n.exponent + shift, n.exponentWidth});
  return mantissa * std::pow(10.0, exponent);
}

inline constexpr char ErrorName[] = "Klobuchar iono";
inline constexpr char NotNavigation[] = "FILE VERSION IS NOT \"NAVIGATION DATA\"!!";
inline constexpr char AlfaNotFinite[] = "ION ALPHA VALUE IS NOT A FINITE NUMBER!!";
inline constexpr char BetaNotFinite[] = "ION BETA VALUE IS NOT A FINITE NUMBER!!";
inline constexpr char UnknownLabel[] = " -> UNKNOWN HEADER LABEL";
inline constexpr char NoEndOfHeader[] = "END OF HEADER NOT FOUND, HEADER READ TO THE END OF THE FILE!";
inline constexpr char LineTooLong[] = "HEADER LINE LONGER THAN 99 CHARACTERS, HEADER READ UP TO IT!";

// Model constants in the units of the broadcast message (semicircles, seconds).
inline constexpr double Pi = anglec::Pi;
inline constexpr double TwoPi = 2 * anglec::Pi;
inline constexpr double PiercePointLimit = 0.416;
inline constexpr double MinPeriod = 72000;
inline constexpr double NightDelay = 5e-9;
inline constexpr double NightPhase = 1.57;
inline constexpr double DaySeconds = 86400;
inline constexpr long double SpeedOfLight = 299792458.0L;

}  // namespace ionklobucharns

class IonKlobuchar;
inline std::istream& operator>>(std::istream& in, IonKlobuchar& hd);

class IonKlobuchar {
 public:
  IonKlobuchar()
      : version(0), type{}, pgm{}, runby{}, date{}, a0(0), a1(0), T(0), W(0), leaps(0), alfa{}, beta{} {}
  ~IonKlobuchar() {}

  double CalcSkyLag(double fi, double la, double elev, double azimuth, double sod) const;

  // The terms of the delay that depend on the place and the direction alone,
  // so that a table of delays at one place computes them once: the pierce
  // point's longitude, the slant factor, and the amplitude and period of the
  // day's cosine, as CalcSkyLag computes them.
  struct PiercePoint {
    double la1, SF, A, P;
  };
  PiercePoint CalcPiercePoint(double fi, double la, double elev, double azimuth) const;
  // The same delay as CalcSkyLag at the place and direction of `pp`.
  double CalcSkyLag(const PiercePoint& pp, double sod) const;

  float GetVersion() const { return version; }
  const char* GetType() const { return type; }
  const char* GetPgm() const { return pgm; }
  const char* GetRunBy() const { return runby; }
  const char* GetDate() const { return date; }
  long double GetA0() const { return a0; }
  long double GetA1() const { return a1; }
  std::int32_t GetT() const { return T; }
  std::int32_t GetW() const { return W; }
  short GetLeaps() const { return leaps; }
  std::array<long double, 4> GetAlfa() const { return {alfa[0], alfa[1], alfa[2], alfa[3]}; }
  std::array<long double, 4> GetBeta() const { return {beta[0], beta[1], beta[2], beta[3]}; }
  // Whether the header held both coefficient records: without them every
  // delay would be the night-time constant of all-zero coefficients.
  bool HasCoefficients() const { return ialfa && ibeta; }

  friend std::istream& operator>>(std::istream& in, IonKlobuchar& hd);

 private:
  void ParseRVersionType(const char* navline);
  void ParsePgmRunByDate(const char* navline);
  void ParseIon(const char* navline, long double* ion);
  void ParseDeltaUTC(const char* navline);
  void ParseLeapS(const char* navline);
  void GLNbEphHeaderWarning(const char* warn);
  void HandleLine(const char* navline, ionklobucharns::Record record);

  float version;
  char type[20];
  char pgm[21];
  char runby[21];
  char date[21];
  long double a0;
  long double a1;
  std::int32_t T;
  std::int32_t W;
  short leaps;
  long double alfa[4];
  long double beta[4];
  bool ialfa = false;
  bool ibeta = false;
};

inline void IonKlobuchar::ParseRVersionType(const char* navline) {
  using namespace ionklobucharns;
  version = Single(ReadFloat(navline, Version));
  ReadText(navline, Type, type);
}

inline void IonKlobuchar::ParsePgmRunByDate(const char* navline) {
  using namespace ionklobucharns;
  ReadText(navline, Pgm, pgm);
  ReadText(navline, RunBy, runby);
  ReadText(navline, Date, date);
}

inline void IonKlobuchar::ParseIon(const char* navline, long double* ion) {
  using namespace ionklobucharns;
  for (int i = 0; i < 4; ++i) {
    ion[i] = ReadExpNumber(navline, IonValue, IonStep * i);
    // Text such as "nan", or an exponent beyond double, would otherwise turn
    // every delay into a plausible-looking or meaningless number.
    if (!std::isfinite(ion[i])) ProgramError(ErrorName, ion == alfa ? AlfaNotFinite : BetaNotFinite);
  }
}

inline void IonKlobuchar::ParseDeltaUTC(const char* navline) {
  using namespace ionklobucharns;
  a0 = ReadExpNumber(navline, UtcA0);
  a1 = ReadExpNumber(navline, UtcA1);
  T = ReadInt(navline, UtcT);
  W = ReadInt(navline, UtcW);
}

inline void IonKlobuchar::ParseLeapS(const char* navline) {
  leaps = static_cast<short>(ionklobucharns::ReadInt(navline, ionklobucharns::Leaps));
}

inline void IonKlobuchar::GLNbEphHeaderWarning(const char* warn) {
  std::cout << std::endl;
  std::cout << "#### IonKlobuchar: Warning -> " << warn << " ####" << std::endl;
  std::cout << "     Continuing IonKlobuchar ... " << std::endl;
}

inline void IonKlobuchar::HandleLine(const char* navline, ionklobucharns::Record record) {
  using namespace ionklobucharns;
  switch (record) {
    case Record::VersionType:
      ParseRVersionType(navline);
      // Only the type is tested: any version of a navigation file is read.
      if (type[0] != 'N') ProgramError(ErrorName, NotNavigation);
      break;
    case Record::PgmRunByDate: ParsePgmRunByDate(navline); break;
    case Record::IonAlpha:
      ParseIon(navline, alfa);
      ialfa = true;
      break;
    case Record::IonBeta:
      ParseIon(navline, beta);
      ibeta = true;
      break;
    case Record::DeltaUTC: ParseDeltaUTC(navline); break;
    case Record::LeapSeconds: ParseLeapS(navline); break;
    case Record::Comment: break;
    case Record::EndOfHeader: break;
    case Record::Unknown: {
      // At most the 39 characters a line holds from the label column on.
      char warn[LineSize - LabelColumn + sizeof UnknownLabel];
      substr(navline, LabelColumn, LineSize - 1 - LabelColumn, warn);
      std::strcat(warn, UnknownLabel);
      GLNbEphHeaderWarning(warn);
      break;
    }
  }
}

// Reads header lines up to and including "END OF HEADER"; the navigation
// records after it stay unread. A line too long for the buffer is handled by
// its first 99 characters and ends the reading, as does the end of the input;
// either way the record keeps what was read and a warning says the header was
// not read to its end.
inline std::istream& operator>>(std::istream& in, IonKlobuchar& hd) {
  using namespace ionklobucharns;
  char navline[LineSize];
  for (;;) {
    in.getline(navline, LineSize);
    const bool tooLong = in.fail() && !in.eof() && in.gcount() == LineSize - 1;
    if (in.fail() && !tooLong) {
      ProgramWarning(ErrorName, NoEndOfHeader);
      return in;
    }
    const Record record = FindRecord(navline);
    if (record == Record::EndOfHeader) return in;
    hd.HandleLine(navline, record);
    if (tooLong) {
      ProgramWarning(ErrorName, LineTooLong);
      return in;
    }
  }
}

// Klobuchar single-frequency model of IS-GPS-200, angles in semicircles.
inline IonKlobuchar::PiercePoint IonKlobuchar::CalcPiercePoint(double fi, double la, double elev,
                                                              double azimuth) const {
  using namespace ionklobucharns;
  fi /= 180;
  la /= 180;
  elev /= 180;
  azimuth /= 180;

  // Earth-centred angle between the receiver and the pierce point.
  const double EA = 0.0137 / (elev + 0.11) - 0.022;

  double fi1 = fi + EA * std::cos(azimuth * Pi);
  if (fi1 > PiercePointLimit) fi1 = PiercePointLimit;
  if (fi1 < -PiercePointLimit) fi1 = -PiercePointLimit;

  const double eastShift = EA * std::sin(azimuth * Pi);
  PiercePoint pp;
  pp.la1 = la + eastShift / std::cos(fi1 * Pi);

  // Geomagnetic latitude of the pierce point.
  const double fim = fi1 + 0.064 * std::cos((pp.la1 - 1.617) * Pi);

  pp.SF = 1 + 16 * std::pow(0.53 - elev, 3);

  // The coefficients are summed at their own (extended) precision.
  pp.A = alfa[0] + alfa[1] * fim + alfa[2] * fim * fim + alfa[3] * fim * fim * fim;
  if (pp.A < 0) pp.A = 0;
  pp.P = beta[0] + beta[1] * fim + beta[2] * fim * fim + beta[3] * fim * fim * fim;
  if (pp.P < MinPeriod) pp.P = MinPeriod;
  return pp;
}

inline double IonKlobuchar::CalcSkyLag(const PiercePoint& pp, double sod) const {
  using namespace ionklobucharns;
  // Local time at the pierce point; one correction each way.
  double t = 43200 * pp.la1 + sod;
  if (t >= DaySeconds) t -= DaySeconds;
  if (t < 0) t += DaySeconds;

  const double x = (t - 50400) * TwoPi / pp.P;
  const double DC = NightDelay;
  double Tiono;
  if (std::fabs(x) >= NightPhase)
    Tiono = pp.SF * DC;
  else
    Tiono = pp.SF * (DC + pp.A * (1 - x * x / 2 + std::pow(x, 4) / 24));

  return static_cast<double>(Tiono * SpeedOfLight);
}

inline double IonKlobuchar::CalcSkyLag(double fi, double la, double elev, double azimuth, double sod) const {
  return CalcSkyLag(CalcPiercePoint(fi, la, elev, azimuth), sod);
}
