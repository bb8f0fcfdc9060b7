// The header record of an IONEX file (global ionosphere maps) and its reader:
// version and type, map epochs and interval, grid, base radius, exponent and
// the satellite biases. Uses the time library, matrix, the C-string helpers
// and the program reports.
#pragma once

#include <cfloat>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <string>

#include "GNSS/TimeConverse.h"
#include "GNSS/mjd.h"
#include "GNSS/ymdhms.h"
#include "PROGINC/ProgramError.h"
#include "PROGINC/cstringf.h"
#include "matrix/matrix.h"

class IONEXHeader;
class IONEXData;
class IONEX;
std::istream& operator>>(std::istream& in, IONEXHeader& hd);
std::istream& operator>>(std::istream& input, IONEXData& hd);

namespace ionexheaderdetail {

// A header line holds at most 119 characters; a longer one is a failed read.
inline constexpr int kLineBuffer = 120;

// The lenient conversions of fixed-column text: atof (as strtod, which reads
// the same on every platform), and atoi held within int instead of
// overflowing.
inline double LeadingNumber(const char* text) { return std::strtod(text, nullptr); }

inline int LeadingInt(const char* text) {
  const long long value = std::strtoll(text, nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

inline int FieldInt(const char* line, int pos, int width) {
  char field[kLineBuffer];
  substr(line, pos, width, field);
  return LeadingInt(field);
}

inline double FieldNumber(const char* line, int pos, int width) {
  char field[kLineBuffer];
  substr(line, pos, width, field);
  return LeadingNumber(field);
}

inline bool Holds(const char* line, const char* label) { return std::strstr(line, label) != nullptr; }

// The header records, in the order their labels are searched for: the first
// label found anywhere in a line decides, so a COMMENT that quotes a label is
// taken as that record.
enum class Record {
  BiasBlock, VersionType, PgmRunByDate, FirstEpoch, LastEpoch, Interval, MapCount, MappingFunction,
  ElevationCutoff, StationCount, SatelliteCount, BaseRadius, MapDimension, Heights, Latitudes,
  Longitudes, Exponent, Observables, Comment, Description, EndOfHeader, Unknown
};

struct Label {
  const char* text;
  Record record;
};

inline constexpr Label kLabels[] = {
    {"DIFFERENTIAL CODE BIASES", Record::BiasBlock},
    {"IONEX VERSION / TYPE", Record::VersionType},
    {"PGM / RUN BY / DATE", Record::PgmRunByDate},
    {"EPOCH OF FIRST MAP", Record::FirstEpoch},
    {"EPOCH OF LAST MAP", Record::LastEpoch},
    {"INTERVAL", Record::Interval},
    {"# OF MAPS IN FILE", Record::MapCount},
    {"MAPPING FUNCTION", Record::MappingFunction},
    {"ELEVATION CUTOFF", Record::ElevationCutoff},
    {"# OF STATIONS", Record::StationCount},
    {"# OF SATELLITES", Record::SatelliteCount},
    {"BASE RADIUS", Record::BaseRadius},
    {"MAP DIMENSION", Record::MapDimension},
    {"HGT1 / HGT2 / DHGT", Record::Heights},
    {"LAT1 / LAT2 / DLAT", Record::Latitudes},
    {"LON1 / LON2 / DLON", Record::Longitudes},
    {"EXPONENT", Record::Exponent},
    {"OBSERVABLES USED", Record::Observables},
    {"COMMENT", Record::Comment},
    {"DESCRIPTION", Record::Description},
    // Headers without a bias block (model products, regional maps, or a
    // block labelled in mixed case) end here; a COMMENT or DESCRIPTION that
    // quotes this label is still a comment.
    {"END OF HEADER", Record::EndOfHeader},
};

inline const char* LabelOf(Record record) {
  for (const Label& label : kLabels)
    if (label.record == record) return label.text;
  return "";
}

inline Record RecordOf(const char* line) {
  for (const Label& label : kLabels)
    if (Holds(line, label.text)) return label.record;
  return Record::Unknown;
}

}  // namespace ionexheaderdetail

class IONEXHeader {
 public:
  IONEXHeader()
      : version(0), type(""), pgm(""), runby(""), date(""), MapFun(""), ObsUsed(""), interval(0), nMaps(0),
        nStats(0), nSat(0), MapDim(0), ElevCutOff(0), BaseR(0), hgt1(0), hgt2(0), dhgt(0), lat1(0), lat2(0),
        dlat(0), lon1(0), lon2(0), dlon(0), exponent(-1), lines(0) {}
  // The members release their storage in reverse order: SatDCB, then Sat.
  ~IONEXHeader() {}

  IONEXHeader(const IONEXHeader&) = delete;
  IONEXHeader& operator=(const IONEXHeader&) = delete;

  friend std::istream& operator>>(std::istream& in, IONEXHeader& hd);
  friend std::istream& operator>>(std::istream& input, IONEXData& hd);
  friend class IONEXData;
  friend class IONEX;

 private:
  float version;
  char type[20];
  char pgm[21];
  char runby[21];
  char date[21];
  char MapFun[6];
  char ObsUsed[80];
  mjd firstEph;
  mjd lastEph;
  int interval;
  int nMaps;
  int nStats;
  int nSat;
  short MapDim;
  float ElevCutOff;
  double BaseR;
  double hgt1, hgt2, dhgt;
  double lat1, lat2, dlat;
  double lon1, lon2, dlon;
  int exponent;
  matrix<unsigned short> Sat;
  matrix<double> SatDCB;

  // Not part of the file: the name that the reports give (set by the IONEX
  // facade; empty for a stream of unknown origin) and the number of lines
  // the last extraction read, from which the map reader counts its lines.
  std::string source;
  long lines;

  void ParseRVersionType(char* navline) {
    char field[ionexheaderdetail::kLineBuffer];
    substr(navline, 0, 9, field);
    version = Single(ionexheaderdetail::LeadingNumber(field));
    substr(navline, 20, 19, type);
    trim(type);
  }

  void ParsePgmRunByDate(char* navline) {
    substr(navline, 0, 20, pgm);
    trim(pgm);
    substr(navline, 20, 20, runby);
    trim(runby);
    substr(navline, 40, 20, date);
    trim(date);
  }

  // Each field is checked as it is set, the day against the month and year
  // already set. No two-digit year window here: a year below 1901 fails.
  void ParseEpoch(char* ionline, ymdhms& eph) {
    using ionexheaderdetail::FieldInt;
    eph.SetYear(static_cast<unsigned short>(FieldInt(ionline, 0, 6)));
    eph.SetMonth(static_cast<unsigned short>(FieldInt(ionline, 6, 6)));
    eph.SetDay(static_cast<unsigned short>(FieldInt(ionline, 12, 6)));
    eph.SetHour(static_cast<unsigned short>(FieldInt(ionline, 18, 6)));
    eph.SetMinute(static_cast<unsigned short>(FieldInt(ionline, 24, 6)));
    eph.SetSecond(ionexheaderdetail::FieldNumber(ionline, 30, 15));
  }

  void ParsePositionPar(char* ionline, double& p1, double& p2, double& dp) {
    p1 = ionexheaderdetail::FieldNumber(ionline, 2, 6);
    p2 = ionexheaderdetail::FieldNumber(ionline, 8, 6);
    dp = ionexheaderdetail::FieldNumber(ionline, 14, 6);
  }

  // The first line of a satellite listed twice wins; the RMS is never given.
  long double GetDCB(unsigned short& sati) {
    for (long i = 0; i < SatDCB.NRow(); ++i)
      if (Sat(i) == sati) return SatDCB(i, 0);
    return 0;
  }

  bool NextLine(std::istream& in, char* line) {
    in.getline(line, ionexheaderdetail::kLineBuffer);
    if (in.fail()) return false;
    ++lines;
    return true;
  }

  // The file's name in a report, after `lead` (" of [name]"); nothing for
  // a stream of unknown origin.
  std::string Of(const char* lead = " of") const {
    return source.empty() ? std::string() : lead + (" [" + source + "]");
  }

  [[noreturn]] void Incomplete(std::istream& in, const std::string& awaited) const {
    const std::string line = std::to_string(lines + 1);
    std::string reason;
    if (in.eof())
      reason = "the file ends before " + awaited;
    else if (!in.bad() && in.gcount() == ionexheaderdetail::kLineBuffer - 1)
      reason = "line " + line + " is longer than 119 characters";
    else
      reason = "the file cannot be read at line " + line;
    ProgramError("SkyLag", ("IONEX header" + Of() + " is incomplete: " + reason + "!!!").c_str());
  }

  // The leading integer of a record's line. One beyond int is refused: held
  // at the edge, it would read as an INTERVAL of 68 years or as 2147483647
  // maps, and wrapped round (4294967298 as 2) as a plausible count.
  int RecordInt(const char* line, ionexheaderdetail::Record record) const {
    const long long value = std::strtoll(line, nullptr, 10);
    if (value < INT_MIN || value > INT_MAX)
      ProgramError("SkyLag", ("IONEX header" + Of() + " is not usable: line " + std::to_string(lines) + " (\"" +
                              ionexheaderdetail::LabelOf(record) + "\") holds a number beyond the range of int!!!")
                                 .c_str());
    return static_cast<int>(value);
  }

  void Warn(const char* line) const {
    const std::string text = std::string(std::strlen(line) > 60 ? line + 60 : "") + " -> UNKNOWN HEADER LABEL";
    ProgramWarning("IONEXHeader", text.c_str());
  }

  void TakeRecord(ionexheaderdetail::Record record, char* line, ymdhms& work) {
    using namespace ionexheaderdetail;
    switch (record) {
      case Record::VersionType:
        ParseRVersionType(line);
        if (!Holds(type, "IONOSPHERE MAPS")) ProgramError("SkyLag", "FILE VERSION IS NOT \"IONOSPHERE MAPS\"!!");
        break;
      case Record::PgmRunByDate: ParsePgmRunByDate(line); break;
      case Record::FirstEpoch:
        ParseEpoch(line, work);
        firstEph = ymdhms2mjd(work);
        break;
      case Record::LastEpoch:
        ParseEpoch(line, work);
        lastEph = ymdhms2mjd(work);
        break;
      case Record::Interval: interval = RecordInt(line, Record::Interval); break;
      case Record::MapCount: nMaps = RecordInt(line, Record::MapCount); break;
      case Record::MappingFunction: substr(line, 2, 4, MapFun); break;
      case Record::ElevationCutoff: ElevCutOff = Single(LeadingNumber(line)); break;
      case Record::BaseRadius: BaseR = LeadingNumber(line); break;
      case Record::MapDimension: MapDim = static_cast<short>(RecordInt(line, Record::MapDimension)); break;
      case Record::Heights: ParsePositionPar(line, hgt1, hgt2, dhgt); break;
      case Record::Latitudes: ParsePositionPar(line, lat1, lat2, dlat); break;
      case Record::Longitudes: ParsePositionPar(line, lon1, lon2, dlon); break;
      case Record::Exponent: exponent = RecordInt(line, Record::Exponent); break;
      case Record::Observables: substr(line, 0, 60, ObsUsed); break;
      case Record::StationCount:
      case Record::SatelliteCount:
      case Record::Comment:
      case Record::Description:
      case Record::EndOfHeader:
      case Record::BiasBlock: break;
      case Record::Unknown: Warn(line); break;
    }
  }

  // Satellite line by position: system letter in column 3, two digits taken
  // as they stand in columns 4 and 5, bias and RMS in nanoseconds from
  // columns 6 and 16 on. Columns beyond the line read as NUL.
  void ParseBias(const char* line, long i) {
    const size_t length = std::strlen(line);
    auto at = [&](size_t k) { return k < length ? line[k] : '\0'; };
    const int n = 10 * (at(4) - '0') + (at(5) - '0');
    int number = 0;  // a system other than G, R and E gets no satellite number
    switch (at(3)) {
      case 'G':
      case ' ': number = n; break;
      case 'R': number = 100 + n; break;
      case 'E': number = 200 + n; break;
      default: break;
    }
    Sat(i) = static_cast<unsigned short>(number);
    const char* bias = length > 6 ? line + 6 : "";
    const char* rms = length > 16 ? line + 16 : "";
    SatDCB(i, 0) = static_cast<double>(static_cast<long double>(std::strtod(bias, nullptr)) * 1e-9L);
    SatDCB(i, 1) = static_cast<double>(static_cast<long double>(std::strtod(rms, nullptr)) * 1e-9L);
  }

  // Ends at the line that opens the bias block or, in a header without
  // one, at "END OF HEADER"; gives the record that ended it.
  ionexheaderdetail::Record ReadLabels(std::istream& in, char* line) {
    using ionexheaderdetail::Record;
    ymdhms work;  // serves both epoch records
    for (;;) {
      if (!NextLine(in, line)) Incomplete(in, "the line that holds \"END OF HEADER\"");
      const Record record = ionexheaderdetail::RecordOf(line);
      if (record == Record::BiasBlock || record == Record::EndOfHeader) return record;
      TakeRecord(record, line, work);
    }
  }

  // The counts come from the pre-scan, not from "# OF SATELLITES" and
  // "# OF STATIONS"; the station lines are dropped.
  void ReadBiasBlock(std::istream& in, char* line) {
    Sat.Resize(nSat, 1);
    SatDCB.Resize(nSat, 2);
    for (long i = 0; i < nSat; ++i) {
      if (!NextLine(in, line))
        Incomplete(in, "satellite bias line " + std::to_string(i + 1) + " of " + std::to_string(nSat));
      ParseBias(line, i);
    }
    for (long k = 0; k < nStats; ++k)
      if (!NextLine(in, line))
        Incomplete(in, "station bias line " + std::to_string(k + 1) + " of " + std::to_string(nStats));
    // The line read last is tested first, so reading stops right after the
    // line that holds "END OF HEADER".
    while (!ionexheaderdetail::Holds(line, "END OF HEADER"))
      if (!NextLine(in, line)) Incomplete(in, "the line that holds \"END OF HEADER\"");
  }
};

// Reads from the first line up to and including "END OF HEADER" and leaves
// the stream at the first line of the maps. Expects nSat and nStats from the
// pre-scan of the same file; fields that the header does not set keep their
// values.
inline std::istream& operator>>(std::istream& in, IONEXHeader& hd) {
  char line[ionexheaderdetail::kLineBuffer] = "";
  hd.lines = 0;
  // Without a bias block no satellite is known: every bias is 0.
  if (hd.ReadLabels(in, line) == ionexheaderdetail::Record::BiasBlock) hd.ReadBiasBlock(in, line);
  return in;
}
