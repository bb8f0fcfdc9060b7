// The application: reads the command line, the ionosphere file (IONEX maps or
// the Klobuchar coefficients of a RINEX navigation header) and writes the
// settings header and the table of delays. Uses the time library, the value
// parsers, the IONEX facade, IonKlobuchar and the GRS80 ellipsoid.
#pragma once

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>

#include "GNSS/GPSws.h"
#include "GNSS/IONEX.h"
#include "GNSS/IONEXData.h"
#include "GNSS/IONEXHeader.h"
#include "GNSS/IonKlobuchar.h"
#include "GNSS/TimeConverse.h"
#include "GNSS/elipsoid.h"
#include "GNSS/mjd.h"
#include "GNSS/ymdhms.h"
#include "PROGINC/ParseArgument.h"
#include "PROGINC/ProgramError.h"
#include "PROGINC/cfilef.h"
#include "PROGINC/cstringf.h"
#include "funkcije/KotnePretvorbe.h"
#include "src/TableWriter.h"

class SkyLagc {
 public:
  enum { IONEXT = 0, KLOBUCHART = 1 };

  SkyLagc(IONEXHeader& ih, IONEXData& id, IONEX& io);
  ~SkyLagc() {}
  SkyLagc(const SkyLagc&) = delete;
  SkyLagc& operator=(const SkyLagc&) = delete;

  void GetFiles(int nargc, const char** cargv);
  bool ParseFileNameDate();
  void ReadFile();
  void PrintSet();
  void PrintObs();

 private:
  // ikfile holds a name of at most this many characters and its terminator.
  static constexpr size_t MaxFileName = 511;
  // Rows closer together than a tenth of a second would share their printed
  // time (the MJD second has one decimal), so the step is kept at that or more.
  static constexpr int StepsPerSecond = 10;

  void ApplyOption(const char* arg);
  void SetInputFile(const char* arg);
  void SetEpoch(const char* arg, ymdhms& epoch, bool& given, const char* label);
  void SetModel(const char* arg);
  void SetUnit(const char* arg);
  void SetMethod(const char* arg);
  [[noreturn]] void NoKlobucharCoefficients() const;
  void CheckSettings();
  void CheckPositionAndDirection();
  void LimitDelaysToStep();
  template <class T>
  void Echo(const char* label, T& value);
  void PrintSeparator();
  void PrintRow(TableWriter& table, ymdhms& dt, mjd& m, long double secOfDay, long double beta);
  void PrintModelColumns(TableWriter& table, long double secOfDay, long double shown, long double beta);
  void CheckFinite(long double value, const char* what, long double shown);
  [[noreturn]] void NotFinite(long double value, const char* what, long double shown);
  void KeepNotBelowZero(long double& value, const char* what, long double shown);
  void NoteBelowZero(const char* what, long double shown);
  static std::string AtSecond(const char* what, long double shown);

  IonKlobuchar IonK;
  IonKlobuchar::PiercePoint klobucharPoint;
  // The run's IONEX header and maps, and a flag, which the class holds but
  // no operation of it uses: the facade IonI reaches both.
  [[maybe_unused]] IONEXHeader& ihead;
  [[maybe_unused]] IONEXData& idata;
  IONEX& IonI;
  char ikfile[MaxFileName + 1];
  short verbose;
  [[maybe_unused]] bool isDt;
  long double fi, la, elev, azimuth;
  long double SecOfDayT;
  bool ifi, ila, ielev, iazimuth;
  bool idate, idateS, idateE;
  bool iTimeT;
  bool iCout;
  int IonType;
  bool iIonType;
  int IonUnit;
  int IonProc;
  int nCalc;
  bool inCalc;
  // Whether an IONEX value below 0 has been met; the warning of the first
  // is held until its row has ended.
  bool belowZeroSeen;
  ymdhms date, dateS, dateE;
  GPSws gpst;
  elipsoid GRS80;
};

// ---------------------------------------------------------------------------
// Construction and reading the ionosphere file

inline SkyLagc::SkyLagc(IONEXHeader& ih, IONEXData& id, IONEX& io)
    : klobucharPoint{},
      ihead(ih),
      idata(id),
      IonI(io),
      verbose(0),
      isDt(false),
      fi(46),
      la(15),
      elev(90),
      azimuth(0),
      SecOfDayT(43200),
      ifi(false),
      ila(false),
      ielev(false),
      iazimuth(false),
      idate(false),
      idateS(false),
      idateE(false),
      iTimeT(false),
      iCout(true),
      IonType(KLOBUCHART),
      iIonType(false),
      IonUnit(ionexns::DIST),
      IonProc(ionexns::PROC2),
      nCalc(0),
      inCalc(false),
      belowZeroSeen(false) {
  ikfile[0] = '\0';
  GRS80.Set(elipsoidns::GRS80);
}

inline void SkyLagc::ReadFile() {
  if (verbose) std::cerr << "SkyLagc::ReadFile(): reading input ionosphere file - ";
  if (IonType == KLOBUCHART) {
    std::ifstream in(ikfile);
    // A named FIFO or a pipe is seen to be there without being opened: only
    // now is it known whether it can be read.
    if (!in) ProgramError("SkyLag", "IONOSPHERE FILE CAN NOT BE OPENED!");
    in >> IonK;
    in.close();
    // All-zero coefficients would give the night-time constant as every delay.
    if (!IonK.HasCoefficients()) NoKlobucharCoefficients();
  } else {
    IonI.SetFile(ikfile);
    IonI.ReadFile();
  }
  if (verbose) std::cerr << " FINISHED" << std::endl;
}

// Some RINEX 2 files hold no coefficients. RINEX 3 and 4 headers keep them
// in IONOSPHERIC CORR lines (GPSA, GPSB), which are not read: their report
// says so, rather than that the header holds none.
inline void SkyLagc::NoKlobucharCoefficients() const {
  const float version = IonK.GetVersion();
  if (!(version >= 3 && version < 100))
    ProgramError("SkyLag", "NAVIGATION FILE HEADER HOLDS NO KLOBUCHAR COEFFICIENTS [ION ALPHA / ION BETA]!");
  char text[16];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(version));
  const std::string message = std::string("NAVIGATION FILE HEADER IS RINEX ") + text +
                              ": KLOBUCHAR COEFFICIENTS ARE NOT READ FROM IT [IONOSPHERIC CORR GPSA / GPSB], "
                              "ONLY FROM RINEX 2 ION ALPHA / ION BETA!";
  ProgramError("SkyLag", message.c_str());
}

// ---------------------------------------------------------------------------
// Command-line options

inline void SkyLagc::GetFiles(int nargc, const char** cargv) {
  // Any argument whose second character is v, the program's name included,
  // turns verbose mode on before the options are applied, so that every
  // option is echoed wherever -v stands.
  for (int i = 0; i < nargc; i++)
    if (cargv[i][0] != '\0' && (cargv[i][1] == 'v' || cargv[i][1] == 'V')) verbose = 1;
  if (verbose) std::cerr << "SkyLagc::GetFiles(): parsing input parameters!" << std::endl;

  for (int i = 1; i < nargc; i++) ApplyOption(cargv[i]);
  CheckSettings();
}

// The value is glued to its option character: -f46.5, never -f 46.5.
inline void SkyLagc::ApplyOption(const char* arg) {
  if (arg[0] != '-') {
    const std::string warn = std::string(" - PARAMETHER MANDATORY -> ") + arg;
    ProgramWarning("SkyLag", warn.c_str());
    return;
  }
  const char opt = arg[1];
  const int key = opt == '#' ? '#' : std::tolower(static_cast<unsigned char>(opt));
  switch (key) {
    case 'i': SetInputFile(arg); break;
    case 'f': ifi = true; fi = ParseFloat(arg, 2); Echo("geodetic latitude [deg]: ", fi); break;
    case 'l': ila = true; la = ParseFloat(arg, 2); Echo("geodetic longitude [deg]: ", la); break;
    case 'e': ielev = true; elev = ParseFloat(arg, 2); Echo("satellite elevation angle [deg]: ", elev); break;
    case 'a': iazimuth = true; azimuth = ParseFloat(arg, 2); Echo("satellite azimuth [deg]: ", azimuth); break;
    case 'd': SetEpoch(arg, date, idate, "date of input file: "); break;
    case 's': SetEpoch(arg, dateS, idateS, "Start date of delay computation: "); break;
    case 'z': SetEpoch(arg, dateE, idateE, "End date of delay computation: "); break;
    case 't': {
      iTimeT = true;
      SecOfDayT = ParseHMS(arg, 2);
      const char* typed = arg + 2;
      Echo("Fixed time in day of calculation: ", typed);
      break;
    }
    case '#': inCalc = true; nCalc = ParseInteger(arg, 2); Echo("# of calculated ionosphere delays per day: ", nCalc); break;
    case 'm': SetModel(arg); break;
    case 'u': SetUnit(arg); break;
    case 'p': SetMethod(arg); break;
    case 'c': iCout = false; break;
    case 'v': break;  // the pre-scan has set verbose mode
    default: {
      std::string warn = "UNKNOWN PARAMETHER: -";
      if (opt != '\0') warn += opt;
      ProgramWarning("SkyLag", warn.c_str());
    }
  }
}

// Nothing reads gpst; assigning it refuses an epoch before GPS week 0.
inline void SkyLagc::SetEpoch(const char* arg, ymdhms& epoch, bool& given, const char* label) {
  given = true;
  ParseDate(arg, epoch, 2);
  gpst = ymdhms2GPSws(epoch);
  Echo(label, epoch);
}

// A longer name is refused rather than cut: a cut name would open another file.
inline void SkyLagc::SetInputFile(const char* arg) {
  if (std::strlen(arg + 2) > MaxFileName)
    ProgramError("SkyLag", "IONOSPHERE FILE NAME IS LONGER THAN 511 CHARACTERS!");
  ParseFileName(arg, ikfile, 2);
  Echo("Ionosphere file name: ", ikfile);
}

inline void SkyLagc::SetModel(const char* arg) {
  switch (arg[2]) {
    case 'I': case 'i': IonType = IONEXT; break;
    case 'K': case 'k': IonType = KLOBUCHART; break;
    default: ProgramError("SkyLag", "MODEL OF IONOSPHERE NOT SET CORRECTLY!");
  }
  iIonType = true;
  const char* name = IonType == IONEXT ? " IONEX GIM file" : " Klobuchar GIM file";
  Echo("Model of ionosphere used: ", name);
}

// An unknown unit or method keeps the one in force, without a message.
inline void SkyLagc::SetUnit(const char* arg) {
  switch (arg[2]) {
    case 'M': case 'm': IonUnit = ionexns::DIST; break;
    case 'T': case 't': IonUnit = ionexns::TEC; break;
  }
  const char* name = IonUnit == ionexns::DIST ? " m " : " TECU ";
  Echo("Unit of results [IONEX]: ", name);
}

inline void SkyLagc::SetMethod(const char* arg) {
  switch (arg[2]) {
    case '1': IonProc = ionexns::PROC1; break;
    case '2': IonProc = ionexns::PROC2; break;
    case '3': IonProc = ionexns::PROC3; break;
  }
  // The echo shows the character as given, so -p9 reads PROC9; an empty
  // value shows nothing after PROC.
  const std::string given(arg + 2, arg[2] != '\0' ? 1 : 0);
  const std::string name = "PROC" + given;
  Echo("Method of interpolation [IONEX]: ", name);
}

template <class T>
inline void SkyLagc::Echo(const char* label, T& value) {
  // The value takes the error stream's state as it stands: after an epoch
  // echo, fixed notation with one decimal.
  if (verbose) std::cerr << "SkyLagc::GetFiles():         " << label << value << "!" << std::endl;
}

inline void SkyLagc::CheckSettings() {
  if (ikfile[0] == '\0') ProgramError("SkyLag", "IONOSPHERE FILE MUST BE SET!");
  if (!InputExists(ikfile))
    ProgramError("SkyLag", "IONOSPHERE FILE CAN NOT BE OPENED!");
  if (!idate && !ParseFileNameDate()) ProgramError("SkyLag", "REFERENCE DATE OF IONOSPHERE FILE IS NOT SET [-d option]!");
  if (nCalc < 0) {
    ProgramWarning("SkyLag", "NUMBER OF CALCULATED IONOSPHERE DELAYS MUST BE POZITIVE NUMBER [using default value 0]");
    nCalc = 0;
  }
  // Without -s and -z: one instant when no number of delays is given, else the
  // whole reference day. Without -z and without a number of delays the end is
  // the start, so that the one row stands at whatever time -s gives.
  if (!idateS) {
    dateS = date;
    if (nCalc != 0) {
      dateS.SetHour(0);
      dateS.SetMinute(0);
      dateS.SetSecond(0);
    }
  }
  if (!idateE) {
    if (nCalc == 0) {
      dateE = dateS;
    } else {
      dateE = date;
      dateE.SetDaySecond(86399);
    }
  }
  if (!iIonType) {
    switch (ikfile[std::strlen(ikfile) - 1]) {
      case 'n': case 'N': IonType = KLOBUCHART; break;
      case 'i': case 'I': IonType = IONEXT; break;
      default: ProgramError("SkyLag", "MODEL OF IONOSPHERE CAN NOT SET!");
    }
  }
  CheckPositionAndDirection();
  LimitDelaysToStep();
}

// A latitude beyond the pole or an elevation below the horizon would give the
// delay of some other place or direction, and a value that is no number
// (-fnan) a row of nan, without a word; they are refused. Longitudes are
// taken from either convention, -180 to 180 or 0 to 360.
inline void SkyLagc::CheckPositionAndDirection() {
  struct Range {
    long double value, lowest, highest;
    const char* message;
  };
  const Range ranges[] = {
      {fi, -90, 90, "GEODETIC LATITUDE MUST BE BETWEEN -90 AND 90 DEGREES!"},
      {la, -180, 360, "GEODETIC LONGITUDE MUST BE BETWEEN -180 AND 360 DEGREES!"},
      {elev, 0, 90, "SATELLITE ELEVATION ANGLE MUST BE BETWEEN 0 AND 90 DEGREES!"},
      {azimuth, -360, 360, "SATELLITE AZIMUTH MUST BE BETWEEN -360 AND 360 DEGREES!"},
  };
  for (const Range& r : ranges)
    if (!(r.value >= r.lowest && r.value <= r.highest)) ProgramError("SkyLag", r.message);
}

// The table steps from the start to the end second of day in nCalc + 1 equal
// steps. A step shorter than a tenth of a second (a span of 0 s included, or a
// count as large as 2147483647) would give rows that share their printed time,
// or a loop that never ends: the count is lowered, with a warning, to the
// largest one whose step is not shorter. With -t the count plays no part.
inline void SkyLagc::LimitDelaysToStep() {
  if (iTimeT || nCalc == 0) return;
  const long double span = dateE.GetDaySecond() - dateS.GetDaySecond();
  if (span < 0) return;  // start after end: the table has no rows
  // A microsecond's tolerance: binary seconds put a span of 0.3 s just below
  // 3 tenths, which would lower a count whose step is exactly 0.1 s.
  const long double steps = std::floor(span * StepsPerSecond + 1e-5L);
  if (steps >= static_cast<long double>(nCalc) + 1) return;
  nCalc = steps >= 1 ? static_cast<int>(steps) - 1 : 0;
  const std::string warn = "NUMBER OF CALCULATED IONOSPHERE DELAYS GIVES A TIME STEP SHORTER THAN 0.1 s [using value " +
                           std::to_string(nCalc) + "]";
  ProgramWarning("SkyLag", warn.c_str());
}

// Reference date from names such as brdc0010.17n: the day of year stands four
// to two places before the last dot and the two-digit year after it.
inline bool SkyLagc::ParseFileNameDate() {
  const long dot = indexLast(ikfile, '.');
  if (dot < 4) return false;
  const long places[] = {dot - 4, dot - 3, dot - 2, dot + 1, dot + 2};
  int digit[5];
  for (int k = 0; k < 5; k++) {
    // Tested in order, so a name that ends at the dot is never read past.
    const char c = ikfile[places[k]];
    if (c < '0' || c > '9') return false;
    digit[k] = c - '0';
  }
  const unsigned short doy = static_cast<unsigned short>(100 * digit[0] + 10 * digit[1] + digit[2]);
  unsigned short year = static_cast<unsigned short>(1900 + 10 * digit[3] + digit[4]);
  if (year <= 1978) year += 100;  // 79 to 99 are 1979 to 1999, 00 to 78 are 2000 to 2078
  date.SetDayOfYear(year, doy);
  return true;
}

// ---------------------------------------------------------------------------
// Settings header and delay table

inline void SkyLagc::PrintSet() {
  if (verbose) std::cerr << "SkyLagc::PrintSet(): writting processing settings!" << std::endl;
  if (!iCout) return;
  const char* manual = "  [MANUALY SET]";
  const char* byDefault = "  [DEFAULT VALUES]";
  std::ostream& out = std::cout;
  out << "#PROGRAM: SkyLag" << std::endl;
  out << "#         Calculation of GNSS observation delay due to ionosphere" << std::endl;
  out << "#" << std::endl;
  out << "#DATA:" << std::endl;
  out << "#Input file:          " << ikfile << std::endl;
  out << "#Ionosphere model:    " << (IonType == KLOBUCHART ? "Klobuchar GIM file" : "IONEX GIM file")
      << (iIonType ? " [USER DEFINED]" : " [PROGRAM DEFINED]") << std::endl;
  // The positions come before any epoch, so they print in the stream's
  // initial general notation (46, not 46.0).
  out << "#Geodetic position:   fi: " << std::setw(12) << fi << "   la: " << std::setw(12) << la
      << (ifi && ila ? manual : byDefault) << std::endl;
  out << "#Satellite position:  el: " << std::setw(12) << elev << "   az: " << std::setw(12) << azimuth
      << (ielev && iazimuth ? manual : byDefault) << std::endl;
  out << "#Reference date:     " << date << std::endl;
  out << "#Start date:         " << dateS << (idateS ? manual : byDefault) << std::endl;
  out << "#End date:           " << dateE << (idateE ? manual : byDefault) << std::endl;
  // After the date lines the stream is in fixed notation with one decimal.
  if (iTimeT) out << "#Fixed time of delay: " << SecOfDayT << " s" << std::endl;
  out << "#Number of delays:    " << nCalc << std::endl;
  out << "#Verbose mode:        " << (verbose ? "YES" : "NO") << std::endl;
  out << "#" << std::setw(12) << "Time [YDEC]" << std::setw(17) << "Time [MJD]" << std::setw(15) << "SKY LAG [m]";
  if (IonType == IONEXT) out << std::setw(12) << "SIG [m]";
  out << std::endl;
}

inline void SkyLagc::PrintSeparator() {
  std::cout << "#--------------------------------------------";
  if (IonType == IONEXT) std::cout << "------------";
  std::cout << std::endl;
}

inline void SkyLagc::PrintObs() {
  if (verbose) std::cerr << "SkyLagc::PrintObs(): Calculating and printing ionosphere delay: " << std::endl;
  if (iCout) PrintSeparator();

  // Geocentric latitude on GRS80, in this order and in extended precision,
  // with the double value of pi widened.
  const long double pi = anglec::Pi;
  const long double e2 = GRS80.GetESQR();
  long double beta = fi * pi / 180;
  beta = std::atan(std::tan(beta) * (1 - e2)) * 180 / pi;
  // The Klobuchar terms of the one place and direction, computed once.
  if (IonType == KLOBUCHART)
    klobucharPoint = IonK.CalcPiercePoint(static_cast<double>(fi), static_cast<double>(la),
                                          static_cast<double>(elev), static_cast<double>(azimuth));

  {
    TableWriter table(std::cout);
    if (iTimeT) {
      date.SetDaySecond(SecOfDayT);
      mjd m = ymdhms2mjd(date);
      ymdhmsns::PrintFormat = ymdhmsns::YDEC;
      PrintRow(table, date, m, SecOfDayT, beta);
    } else {
      long double secOfDayS = dateS.GetDaySecond();
      const long double secOfDayE = dateE.GetDaySecond();
      mjd m = ymdhms2mjd(dateS);
      // A start at 24:00:00 is second 0 of the next MJD day; the rows' MJD
      // seconds keep that offset, so that they name the same instants as their
      // decimal years.
      const long double mjdOffset = m.GetSecond() - secOfDayS;
      // The count is formed in extended precision, so no int overflows.
      const long double dsec = (secOfDayE - secOfDayS) / (static_cast<long double>(nCalc) + 1);
      ymdhmsns::PrintFormat = ymdhmsns::YDEC;
      while (!(secOfDayS > secOfDayE)) {
        PrintRow(table, dateS, m, secOfDayS, beta);
        // Rows that standard output can no longer take are not computed.
        if (!table.Stream().good()) break;
        // GetFiles keeps the step at a tenth of a second or longer; a step that does not
        // advance would never end the loop.
        if (nCalc == 0 || !(dsec > 0)) break;
        // Accumulated row by row, so the last row can fall short of the end.
        secOfDayS = secOfDayS + dsec;
        dateS.SetDaySecond(secOfDayS);
        m.SetSecond(secOfDayS + mjdOffset);
      }
    }
  }

  if (iCout) PrintSeparator();
  // A table that did not reach its reader (a full disk, a closed output) is
  // a failure, not a result.
  if (!std::cout.flush()) ProgramError("SkyLag", "STANDARD OUTPUT CAN NOT BE WRITTEN [the table is not complete]!");
  if (verbose) std::cerr << "SkyLagc::PrintObs(): Finished calculating and printing ionosphere delay!" << std::endl;
}

// One row: decimal year, MJD day and second, then the model's columns. The
// rows go through the table's buffer, which standard output's flush (before
// any report on standard error, and at exit) empties.
inline void SkyLagc::PrintRow(TableWriter& table, ymdhms& dt, mjd& m, long double secOfDay, long double beta) {
  ymdhmsns::NDecSecond = 1;
  mjdns::NDecSecond = 1;
  // The layouts that PrintObs sets, written by the table writer (by its exact
  // path where the platform has one), as the inserters would write them: the
  // decimal year of ymdhms (N + 12 wide, N + 6 decimals) and the day and
  // second of mjd's MJDSEC (6 wide; N + 7 wide, N decimals), the second after
  // a blank when it fills its width. Any other layout in force goes through
  // the inserters.
  const bool tableLayouts = ymdhmsns::PrintFormat == ymdhmsns::YDEC &&
                            ymdhmsns::PrintType != ymdhmsns::RINEXHEADER &&
                            ymdhmsns::PrintType != ymdhmsns::RINEXDATA && ymdhmsns::PrintType != ymdhmsns::SP3 &&
                            ymdhmsns::PrintType != ymdhmsns::SINEX && mjdns::PrintFormat == mjdns::MJDSEC;
  if (tableLayouts) {
    const int n = ymdhmsns::NDecSecond, nm = mjdns::NDecSecond;
    table.Fixed(dt.GetYearDec(), n + 12, n + 6);
    table.Text("   ", 3);
    table.Unsigned(static_cast<std::uint32_t>(m.GetMJDay()), 6);
    table.Column(m.GetSecond(), nm + 7, nm);
  } else {
    table.Stream() << dt << "   ";
    table.Stream() << m;
  }
  PrintModelColumns(table, secOfDay, m.GetSecond(), beta);
  table.Text("\n", 1);
  // After the row, so that where standard error and standard output share
  // one file the warning does not split the row it speaks of. An error that
  // ends the row first writes it before its own report.
  WriteHeldProgramWarning();
}

// beta is the geocentric latitude, which only the IONEX model takes; `shown`
// is the row's MJD second, by which the reports name the row.
inline void SkyLagc::PrintModelColumns(TableWriter& table, long double secOfDay, long double shown,
                                       long double beta) {
  if (IonType == KLOBUCHART) {
    // The Klobuchar model takes the geodetic latitude (in klobucharPoint).
    const double lag = IonK.CalcSkyLag(klobucharPoint, static_cast<double>(secOfDay));
    CheckFinite(lag, "KLOBUCHAR DELAY", shown);
    table.Column(lag, 15, 3);
    return;
  }
  // Each value is computed before its field is written, so that a report the
  // delay writes on standard output is not padded to the column.
  int tecMaps = 0, rmsMaps = 1;
  long double lag = IonI.CalcSkyLag(secOfDay, beta, la, elev, IonUnit, IonProc, tecMaps);
  CheckFinite(lag, "IONEX DELAY", shown);
  KeepNotBelowZero(lag, "IONEX DELAY", shown);
  table.Column(lag, 15, 3);
  long double sig = IonI.CalcSkyLag(secOfDay, beta, la, elev, IonUnit, IonProc, rmsMaps);
  CheckFinite(sig, "IONEX DELAY RMS", shown);
  KeepNotBelowZero(sig, "IONEX DELAY RMS", shown);
  table.Column(sig, 12, 3);
}

// A file's numbers can make a model overflow (an ION ALPHA of 1e301) or
// divide by nothing (heights at minus the base radius): such a value is no
// delay, and a row of nan or inf would be read as one. The test stays in the
// row's code and the report is apart: a call per value took 17 instructions
// a row.
inline void SkyLagc::CheckFinite(long double value, const char* what, long double shown) {
  if (!std::isfinite(value)) NotFinite(value, what, shown);
}

inline void SkyLagc::NotFinite(long double value, const char* what, long double shown) {
  const std::string message =
      AtSecond(what, shown) + " IS " + (std::isnan(value) ? "NOT A NUMBER" : "INFINITE") + "!";
  ProgramError("SkyLag", message.c_str());
}

// No slant delay or RMS is below 0, but the IONEX model gives such values
// where it extrapolates (beyond the grid's last latitude row, before the first
// map or after the last) and where a file's maps hold them. They are written
// as 0, and so is -0, which would print as -0.000; the model itself keeps
// its extrapolation. Only values already known to be finite come here.
inline void SkyLagc::KeepNotBelowZero(long double& value, const char* what, long double shown) {
  if (value > 0) return;
  if (value < 0 && !belowZeroSeen) NoteBelowZero(what, shown);
  value = 0;
}

inline void SkyLagc::NoteBelowZero(const char* what, long double shown) {
  belowZeroSeen = true;
  HoldProgramWarning("SkyLag",
                     AtSecond(what, shown) + " IS BELOW 0 [written as 0, as is every later value below 0]");
}

// "IONEX DELAY AT SECOND OF DAY 43200.0": the value a report speaks of, and
// the row's MJD second as the row's column writes it, by the same writer,
// so that a search of the table for it finds the row. (Rounded apart, a
// second that lies on a tie in double but just past it in long double,
// such as a -#47 day's 64799.25000000000002, came out a tenth apart.)
inline std::string SkyLagc::AtSecond(const char* what, long double shown) {
  std::ostringstream second;
  {
    TableWriter column(second);
    column.Fixed(shown, 0, 1);
  }
  return std::string(what) + " AT SECOND OF DAY " + second.str();
}
