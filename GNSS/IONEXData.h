// The maps of an IONEX file: the epoch of each TEC map, the TEC values and
// their RMS on the header's grid, the map section's reader and the delay
// (grid and time interpolation, single-layer mapping). Uses IONEXHeader, TEC,
// matrix, the number scanner, the replaying stream buffer, the time library
// and the program reports.
#pragma once

#include <climits>
#include <cmath>
#include <cstdio>
#include <istream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "GNSS/IONEXHeader.h"
#include "GNSS/TEC.h"
#include "GNSS/TimeConverse.h"
#include "GNSS/mjd.h"
#include "GNSS/ymdhms.h"
#include "PROGINC/NumberScanner.h"
#include "PROGINC/ProgramError.h"
#include "PROGINC/ReplayBuffer.h"
#include "funkcije/KotnePretvorbe.h"
#include "matrix/matrix.h"

// Units and interpolation methods of the IONEX delay. ionexns::TEC is the
// unit, not the array class.
namespace ionexns {
enum { DIST = 0, TEC = 1 };
enum { PROC1 = 0, PROC2 = 1, PROC3 = 2 };
inline int Unit = DIST;
inline int ProcType = PROC3;
}  // namespace ionexns

class IONEXData {
 public:
  explicit IONEXData(IONEXHeader& iheadi) : neph(0), nhgt(0), nlat(0), nlon(0), ihead(iheadi) {}
  // The members release in reverse order: TECRMS, TECVAL, EPH.
  ~IONEXData() {}

  IONEXData(const IONEXData&) = delete;
  IONEXData& operator=(const IONEXData&) = delete;

  // The slant delay (tecv 0, from the TEC maps) or its RMS (tecv other, from
  // the RMS maps) for a second of day, a geocentric latitude, a longitude and
  // an elevation in degrees: metres on L1 for Unit ionexns::DIST, TEC units
  // otherwise. A Type outside the three methods is set to PROC3 here, with a
  // warning, so that the caller's later calls do not warn again.
  long double CalcSkyLag(long double& secd, long double& beta, long double& la, long double& elev, int& Unit,
                         int& Type, int& tecv);

  friend std::istream& operator>>(std::istream& input, IONEXData& hd);

 private:
  int neph;
  int nhgt;
  int nlat;
  int nlon;
  IONEXHeader& ihead;
  matrix<mjd> EPH;
  TEC TECVAL;
  TEC TECRMS;

  // The mapping function's root for the last elevation and layer asked for:
  // a table asks twice a row for the same direction, and the sine and root
  // cost more than the cell. Reused only for the same three values.
  struct Mapping {
    long double elev = 0, root = 0;
    double baseR = 0, hgt = 0;
    bool set = false;
  };
  Mapping mapping;
  long double MappingRoot(long double elev);

  // The IONEX marker of a node without a value, as the file writes it.
  static constexpr long double kNoValue = 9999;
  // A map value is a whole number in a field of five characters (I5): any
  // other number is no value of the file, and one beyond even the type
  // (1e400, 1e4932) would give a row of thousands of characters.
  static constexpr long double kLowestValue = -9999, kHighestValue = 99999;

  struct Cell {
    int i1, i2;
    long double fraction;
  };

  std::string Of() const { return ihead.Of(); }

  [[noreturn]] void Unusable(const std::string& why) const {
    ProgramError("SkyLag", ("IONEX map grid" + Of() + " is not usable: " + why + "!!!").c_str());
  }

  // Truncated, not rounded: a quotient a hair below a whole number loses a
  // row, as the header's numbers say.
  int Count(double first, double last, double step, const char* label, const char* what) const {
    const long double q = (static_cast<long double>(last) - first) / step;
    if (std::isnan(q)) Unusable(std::string(label) + " give no number of " + what);
    if (q >= static_cast<long double>(INT_MAX)) Unusable(std::string(label) + " give too many " + what);
    if (q <= -2) {
      const std::string count = q > -1e9L ? std::to_string(static_cast<long long>(q) + 1) : "a negative number of";
      Unusable(std::string(label) + " give " + count + " " + what);
    }
    return static_cast<int>(q) + 1;
  }

  // Bytes from the stream's position to its end; -1 where it cannot seek.
  static long long RemainingBytes(std::istream& in) {
    const std::streampos here = in.tellg();
    if (here < 0) return -1;
    in.seekg(0, std::ios::end);
    const std::streampos end = in.tellg();
    in.seekg(here);
    return end < 0 ? -1 : static_cast<long long>(end - here);
  }

  // Arrays this large are allocated only when the rest of the file could
  // fill them: every value takes at least one character, and each map has
  // its RMS map. A header's grid alone could otherwise ask for tens of
  // gigabytes before the first map is read. Real files need a few megabytes.
  static constexpr long long kCheckedArrayBytes = 1LL << 26;
  long double Values() const { return 2.0L * neph * nhgt * nlat * nlon; }  // cannot overflow
  bool Checked() const { return Values() * sizeof(long double) >= kCheckedArrayBytes; }
  void CheckGridFitsFile(long long remaining) const {
    if (remaining < 0 || !Checked()) return;
    if (Values() > remaining)
      Unusable("its TEC and RMS maps hold more values than the " + std::to_string(remaining) +
               " characters after the header");
  }

  // An input that cannot seek (a pipe) tells how much follows the header
  // only by being read: for a grid that is checked, up to one character a
  // value is read ahead and kept in `ahead`, which the maps then read again,
  // so that the check judges it as it judges a file. Beyond two arrays of
  // INT_MAX values, which the TEC array refuses, nothing more is read.
  long long ReadAhead(std::istream& input, std::unique_ptr<ReplayBuffer>& ahead) const {
    if (input.rdbuf() == nullptr || !Checked()) return -1;
    const long double most = 2.0L * INT_MAX;
    const std::size_t limit = static_cast<std::size_t>(Values() < most ? Values() : most);
    ahead = std::make_unique<ReplayBuffer>(*input.rdbuf(), limit);
    std::istream probe(ahead.get());
    probe.ignore(std::numeric_limits<std::streamsize>::max());
    const long long kept = static_cast<long long>(probe.gcount());
    const bool more = ahead->Overrun();
    ahead->Replay();
    return more ? LLONG_MAX : kept;
  }

  // The counts from the header, then the arrays, once the rest of `file`
  // is known to be able to fill them; `ahead` keeps what had to be read to
  // know it.
  void SetDimensions(std::istream& file, std::unique_ptr<ReplayBuffer>& ahead) {
    SetCounts();
    long long remaining = RemainingBytes(file);
    if (remaining < 0) remaining = ReadAhead(file, ahead);
    SizeArrays(remaining);
  }

  void SetCounts() {
    neph = ihead.nMaps;
    if (neph < 0) Unusable("\"# OF MAPS IN FILE\" gives " + std::to_string(neph) + " maps");
    // Without maps the table could only end at its first delay, after its
    // header and half a row.
    if (neph == 0)
      ProgramError("SkyLag",
                   ("IONEX file" + ihead.Of("") + " holds no maps: \"# OF MAPS IN FILE\" is 0 or missing!!!").c_str());
    nhgt = std::fabs(ihead.dhgt) < 0.0001 ? 1 : Count(ihead.hgt1, ihead.hgt2, ihead.dhgt, "HGT1 / HGT2 / DHGT", "heights");
    if (ihead.dlat == 0) Unusable("the latitude step DLAT is 0");
    nlat = Count(ihead.lat1, ihead.lat2, ihead.dlat, "LAT1 / LAT2 / DLAT", "latitude rows");
    if (ihead.dlon == 0) Unusable("the longitude step DLON is 0");
    nlon = Count(ihead.lon1, ihead.lon2, ihead.dlon, "LON1 / LON2 / DLON", "longitude columns");
  }

  void SizeArrays(long long remaining) {
    CheckGridFitsFile(remaining);
    EPH.Resize(neph);
    TECVAL.Resize(neph, nhgt, nlat, nlon);
    TECRMS.Resize(neph, nhgt, nlat, nlon);
  }

  // 10^exponent by the C library's pow in double; every value is the file's
  // number times it, in long double.
  long double Scale() const { return static_cast<long double>(std::pow(10.0, ihead.exponent)); }

  // The label of a map's start line, "START OF TEC MAP" or "START OF RMS MAP".
  static std::string StartLabel(const char* kind) { return std::string("START OF ") + kind + " MAP"; }

  [[noreturn]] void MapsIncomplete(numberscanner::Scan scan, const numberscanner::NumberScanner& in,
                                   const char* kind, int iEph) const {
    using numberscanner::Scan;
    const std::string map = std::string(kind) + " map " + std::to_string(iEph + 1) + " of " + std::to_string(neph);
    const std::string line = "line " + std::to_string(in.LineNumber());
    std::string why;
    switch (scan) {
      case Scan::LongLine: why = line + " (" + map + ") is longer than 119 characters"; break;
      case Scan::Text: why = line + " holds text where a number of " + map + " is expected"; break;
      case Scan::Range: why = line + " holds a number of " + map + " beyond the range of its type"; break;
      case Scan::NoLabel: why = line + " holds no \"" + StartLabel(kind) + "\", where " + map + " begins"; break;
      case Scan::Bounds:
        why = line + " holds a value of " + map + " outside -9999 to 99999, which its field of five characters " +
              "cannot hold";
        break;
      case Scan::Ok:
      case Scan::End: why = "the file ends in " + map; break;
    }
    ProgramError("SkyLag", ("IONEX maps" + Of() + " are incomplete: " + why + "!!!").c_str());
  }

  void Need(numberscanner::Scan scan, const numberscanner::NumberScanner& in, const char* kind, int iEph) const {
    if (scan != numberscanner::Scan::Ok) MapsIncomplete(scan, in, kind, iEph);
  }

  // Six numbers, line ends allowed between them, read by the epoch's own
  // extractor (two-digit year window and check) once they are known to be
  // numbers: a map cut short is reported as such, not as a bad date.
  void ReadEpoch(numberscanner::NumberScanner& in, ymdhms& work, const char* kind, int iEph) const {
    std::string text;
    for (int k = 0; k < 5; ++k) {
      long long field = 0;
      Need(in.Integer(field), in, kind, iEph);
      text += in.Token() + ' ';
    }
    long double second = 0;
    Need(in.Number(second), in, kind, iEph);
    text += in.Token();
    std::istringstream epoch(text);
    epoch >> work;
  }

  // The row's longitudes lie side by side in the array (longitude fastest):
  // its first and last elements are taken through the checked accessor and
  // the row is written between them, should the layout say so; otherwise
  // element by element. A value beyond even the type is beyond the field
  // too, and is reported so.
  void ReadRow(numberscanner::NumberScanner& in, TEC& maps, int iEph, int iHgt, int iLat, int columns,
               const numberscanner::ScaledStore& scale, const char* kind) const {
    using numberscanner::Scan;
    if (columns <= 0) return;
    long double* row = &maps(iEph, iHgt, iLat, 0);
    Scan scan;
    if (&maps(iEph, iHgt, iLat, columns - 1) == row + (columns - 1))
      scan = in.ScaledRow(columns, scale, [row](int iLon) -> long double& { return row[iLon]; });
    else
      scan = in.ScaledRow(columns, scale, [&](int iLon) -> long double& { return maps(iEph, iHgt, iLat, iLon); });
    Need(scan == Scan::Range ? Scan::Bounds : scan, in, kind, iEph);
  }

  void ReadMapSet(numberscanner::NumberScanner& in, TEC& maps, const char* kind, bool keepEpochs) {
    const numberscanner::ScaledStore scale(Scale(), kLowestValue, kHighestValue);
    ymdhms work;  // serves all maps
    const int rows = nlat, columns = nlon, heights = nhgt;
    const std::string start = StartLabel(kind);
    for (int iEph = 0; iEph < neph; ++iEph) {
      // Only the start line's label is tested: a map count too low would
      // otherwise read the file's later TEC maps as its RMS maps.
      Need(in.Line(start.c_str()), in, kind, iEph);
      ReadEpoch(in, work, kind, iEph);
      if (keepEpochs) EPH(iEph) = ymdhms2mjd(work);
      Need(in.Line(), in, kind, iEph);  // the rest of the epoch line
      for (int iHgt = 0; iHgt < heights; ++iHgt) {
        // The file's first row is the last index: row 0 holds LAT2.
        for (int iLat = rows - 1; iLat >= 0; --iLat) {
          Need(in.Line(), in, kind, iEph);  // the row's own header: the grid comes from the file's header
          ReadRow(in, maps, iEph, iHgt, iLat, columns, scale, kind);
          Need(in.Line(), in, kind, iEph);  // the rest of the row's last line
        }
      }
      Need(in.Line(), in, kind, iEph);  // end of the map
    }
  }

  // All TEC maps, then all RMS maps; the epochs of the RMS maps are read and
  // checked but not kept.
  void ReadMaps(std::istream& file) {
    std::unique_ptr<ReplayBuffer> ahead;
    SetDimensions(file, ahead);
    std::istream replayed(ahead.get());
    std::istream& input = ahead != nullptr ? replayed : file;
    const long double scale = Scale();
    if (scale == 0 || !std::isfinite(scale))
      ProgramError("SkyLag", ("IONEX maps" + Of() + " cannot be scaled: EXPONENT " + std::to_string(ihead.exponent) +
                              " is out of range!!!")
                                 .c_str());
    numberscanner::NumberScanner in(input, ihead.lines + 1);
    ReadMapSet(in, TECVAL, "TEC", true);
    ReadMapSet(in, TECRMS, "RMS", false);
    in.Finish();
    WarnUnevenEpochs();
  }

  // A map epoch as the reports write it: 2019-04-05 14:00:00.0.
  static std::string EpochText(const mjd& epoch) {
    const ymdhms t = mjd2ymdhms(epoch);
    char text[64];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%04.1Lf", unsigned{t.GetYear()}, unsigned{t.GetMonth()},
                  unsigned{t.GetDay()}, unsigned{t.GetHour()}, unsigned{t.GetMinute()}, t.GetSecond());
    return text;
  }

  // The epoch `seconds` after `first`, or those seconds where that epoch
  // lies beyond the calendar's years.
  static std::string EpochAfter(const mjd& first, long double seconds) {
    mjd epoch(first);
    epoch += seconds;  // unchecked: the day may lie beyond the calendar
    const unsigned long firstDay = ymdhms2mjd(ymdhms(1901, 1, 1, 0, 0, 0)).GetMJDay();
    const unsigned long lastDay = ymdhms2mjd(ymdhms(2199, 12, 31, 0, 0, 0)).GetMJDay();
    if (epoch.GetMJDay() < firstDay || epoch.GetMJDay() > lastDay)
      return std::to_string(static_cast<long long>(seconds)) + " s after the first map";
    return EpochText(epoch);
  }

  // The delay places map k at the first map's epoch plus k intervals and
  // never looks at the epochs: a map left out of the file would silently
  // give the next map's values. Only the first such map is named. A header
  // without a usable INTERVAL is refused by the delay itself.
  void WarnUnevenEpochs() {
    const int interval = ihead.interval;
    if (interval <= 0) return;
    for (int k = 1; k < neph; ++k) {
      const long double expected = static_cast<long double>(k) * interval;
      if (std::fabs((EPH(k) - EPH(0)) - expected) < 1) continue;
      ProgramWarning("SkyLag", ("IONEX TEC map " + std::to_string(k + 1) + Of() + " is dated " + EpochText(EPH(k)) +
                                ", where the first map and the INTERVAL of " + std::to_string(interval) +
                                " s give " + EpochAfter(EPH(0), expected) +
                                ": the delay takes the maps as evenly spaced!")
                                   .c_str());
      return;
    }
  }

  // Delay helpers.

  // Truncated toward zero into a signed 32-bit index that can still take
  // one step either way; a NaN counts as beyond every grid.
  static int Index(long double x) {
    constexpr long double top = INT_MAX - 1;
    if (!(x < top)) return INT_MAX - 1;
    if (x <= -top) return -(INT_MAX - 1);
    return static_cast<int>(x);
  }

  [[noreturn]] static void Inproper(const char* message) { ProgramError("SkyLag", message); }

  Cell TimeCell(long double secd, long double secd1) const {
    const int interval = ihead.interval;
    const int nMaps = ihead.nMaps;
    Cell t;
    t.i1 = Index(secd - secd1) / interval;
    if (t.i1 < -1) Inproper("SECONDS OF DAY FOR IONOSPHERE DELAY INPROPER [iT1<-1]!");
    if (t.i1 == -1) t.i1 = 0;
    if (t.i1 == nMaps - 1) t.i1 = nMaps - 2;
    t.i2 = t.i1 + 1;
    t.fraction = (secd - secd1 - static_cast<long double>(static_cast<long long>(t.i1) * interval)) / interval;
    if (t.i1 >= nMaps) Inproper("SECONDS OF DAY FOR IONOSPHERE DELAY INPROPER [iT1]!");
    if (t.i2 >= nMaps) Inproper("SECONDS OF DAY FOR IONOSPHERE DELAY INPROPER [iT2]!");
    return t;
  }

  // Row i holds LAT2 - i*DLAT whichever way the file's rows run, so the rows
  // are counted from LAT2 in steps of -DLAT: |DLAT| for rows from north to
  // south, and the right direction for rows from south to north too.
  Cell LatitudeCell(long double beta) const {
    const long double step = -static_cast<long double>(ihead.dlat);
    const long double lat2 = ihead.lat2;
    Cell b;
    b.i1 = Index((beta - lat2) / step);
    if (b.i1 < -1) Inproper("LATITUDE FOR IONOSPHERE DELAY INPROPER [iB1<-1]!");
    if (b.i1 == -1) b.i1 = 0;
    if (b.i1 == nlat - 1) b.i1 = nlat - 2;
    b.i2 = b.i1 + 1;
    b.fraction = (beta - lat2 - b.i1 * step) / step;
    if (b.i1 >= nlat) Inproper("LATITUDE FOR IONOSPHERE DELAY INPROPER [iB1]!");
    if (b.i2 >= nlat) Inproper("LATITUDE FOR IONOSPHERE DELAY INPROPER [iB2]!");
    return b;
  }

  // No lower bound and no wrap: a longitude west of LON1 by a step or more
  // gives a negative column, which the TEC array refuses.
  Cell LongitudeCell(long double la) const {
    const long double lon1 = ihead.lon1, lon2 = ihead.lon2, dlon = ihead.dlon;
    const long double tolerance = 1e-6;
    Cell l;
    if (std::fabs(la - lon1) < tolerance) {
      l = {0, 1, 0};
    } else if (std::fabs(la - lon2) < tolerance) {
      l = {nlon - 2, nlon - 1, 1};
    } else {
      l.i1 = Index((la - lon1) / dlon);
      l.i2 = l.i1 + 1;
      l.fraction = (la - lon1 - l.i1 * dlon) / dlon;
    }
    if (l.i1 >= nlon) Inproper("LONGITUDE FOR IONOSPHERE DELAY INPROPER [iL1]!");
    if (l.i2 >= nlon) Inproper("LONGITUDE FOR IONOSPHERE DELAY INPROPER [iL2]!");
    return l;
  }

  // One correction into -180...180: the rotated maps of a global grid.
  static long double Wrap(long double la) {
    if (la < -180) la += 360;
    if (la > 180) la -= 360;
    return la;
  }

  TEC& Maps(int tecv) { return tecv == 0 ? TECVAL : TECRMS; }

  long double InterpolateTECGrid(long double& dbeta, long double& dla, int& it, int& ih, int& ib, int& il,
                                 int& tecv) {
    TEC& v = Maps(tecv);
    // The nodes are read in this order, so the first one outside the array
    // is the one reported.
    return (1 - dla) * (1 - dbeta) * v(it, ih, ib, il) + dla * (1 - dbeta) * v(it, ih, ib, il + 1) +
           (1 - dla) * dbeta * v(it, ih, ib + 1, il) + dla * dbeta * v(it, ih, ib + 1, il + 1);
  }

  long double InterpolateTECTime(long double& ion1, long double& ion2, long double& dt1) {
    return (1 - dt1) * ion1 + dt1 * ion2;
  }

  [[noreturn]] void NoValue(int it, int ib, int il, int tecv) {
    const double latitude = static_cast<double>(ihead.lat2 - ib * static_cast<long double>(ihead.dlat));
    const double longitude = static_cast<double>(ihead.lon1 + il * static_cast<long double>(ihead.dlon));
    char where[96];
    std::snprintf(where, sizeof where, " has no value (9999) at latitude %g, longitude %g", latitude, longitude);
    ProgramError("SkyLag", (std::string("IONEX ") + (tecv == 0 ? "TEC" : "RMS") + " map " + std::to_string(it + 1) +
                            Of() + " (epoch " + EpochText(EPH(it)) + ")" + where + ", which the delay needs!!!")
                               .c_str());
  }

  // `marker` is the stored form of 9999, formed as every stored value is.
  void CheckNode(int it, int ib, int il, long double weight, long double marker, int tecv) {
    if (weight != 0 && Maps(tecv)(it, 0, ib, il) == marker) NoValue(it, ib, il, tecv);
  }

  void CheckCell(int it, int ib, int il, long double dbeta, long double dla, long double weight, long double marker,
                 int tecv) {
    CheckNode(it, ib, il, weight * (1 - dla) * (1 - dbeta), marker, tecv);
    CheckNode(it, ib, il + 1, weight * dla * (1 - dbeta), marker, tecv);
    CheckNode(it, ib + 1, il, weight * (1 - dla) * dbeta, marker, tecv);
    CheckNode(it, ib + 1, il + 1, weight * dla * dbeta, marker, tecv);
  }

  // The vertical value at the first height of the maps.
  long double Vertical(int type, const Cell& t, const Cell& b, const Cell& l, long double la, int tecv) {
    int ih = 0;
    long double dbeta = b.fraction, dsec = t.fraction;
    int ib = b.i1, it1 = t.i1, it2 = t.i2;
    const long double marker = kNoValue * Scale();
    if (type == ionexns::PROC1) {
      // A fraction of exactly 0.5 takes the second of the pair.
      const int it = t.fraction < 0.5 ? t.i1 : t.i2;
      const int row = b.fraction < 0.5 ? b.i1 : b.i2;
      const int column = l.fraction < 0.5 ? l.i1 : l.i2;
      const long double value = Maps(tecv)(it, 0, row, column);
      CheckNode(it, row, column, 1, marker, tecv);
      return value;
    }
    if (type == ionexns::PROC2) {
      long double dla = l.fraction;
      int il = l.i1;
      long double dion1 = InterpolateTECGrid(dbeta, dla, it1, ih, ib, il, tecv);
      long double dion2 = InterpolateTECGrid(dbeta, dla, it2, ih, ib, il, tecv);
      CheckCell(it1, ib, il, dbeta, dla, 1 - dsec, marker, tecv);
      CheckCell(it2, ib, il, dbeta, dla, dsec, marker, tecv);
      return InterpolateTECTime(dion1, dion2, dsec);
    }
    // PROC3: each map read where the Earth has turned it to by the time of
    // the computation, by the interval's share of a day (not by 360 degrees
    // over the maps, which a file of one map could not divide).
    const long double larot = static_cast<long double>(ihead.interval) * 360 / 86400;
    const Cell l1 = LongitudeCell(Wrap(la + dsec * larot));
    const Cell l2 = LongitudeCell(Wrap(la + (dsec - 1) * larot));
    long double dla1 = l1.fraction, dla2 = l2.fraction;
    int il1 = l1.i1, il2 = l2.i1;
    long double dion1 = InterpolateTECGrid(dbeta, dla1, it1, ih, ib, il1, tecv);
    long double dion2 = InterpolateTECGrid(dbeta, dla2, it2, ih, ib, il2, tecv);
    CheckCell(it1, ib, il1, dbeta, dla1, 1 - dsec, marker, tecv);
    CheckCell(it2, ib, il2, dbeta, dla2, dsec, marker, tecv);
    return InterpolateTECTime(dion1, dion2, dsec);
  }
};

// Sizes the arrays from the header and reads the map section in its fixed
// order of lines, from the stream that the header extractor left at the
// first line after "END OF HEADER": of the labels, only each map's "START OF
// TEC MAP" or "START OF RMS MAP" is tested.
inline std::istream& operator>>(std::istream& input, IONEXData& hd) {
  hd.ReadMaps(input);
  return input;
}

inline long double IONEXData::CalcSkyLag(long double& secd, long double& beta, long double& la, long double& elev,
                                         int& Unit, int& Type, int& tecv) {
  // Only seconds of day are compared: the day of the maps is not.
  const long double secd1 = EPH(0).GetSecond();
  if (Type < ionexns::PROC1 || Type > ionexns::PROC3) {
    Type = ionexns::PROC3;
    ProgramWarning("SkyLag", "IONEX DELAY TYPE INCORRECT - USING TYPE 3!");
  }
  if (ihead.interval <= 0)
    ProgramError("SkyLag", ("IONEX file" + ihead.Of("") +
                            " has no usable \"INTERVAL\" between its maps (" + std::to_string(ihead.interval) +
                            " seconds)!!!")
                               .c_str());
  const Cell t = TimeCell(secd, secd1);
  const Cell b = LatitudeCell(beta);
  const Cell l = LongitudeCell(la);
  const long double DIonV = Vertical(Type, t, b, l, la, tecv);

  long double DIonS = DIonV / MappingRoot(elev);
  // Metres of delay on L1 for one TEC unit: 40.3e16 / (1575.42e6)^2.
  if (Unit == ionexns::DIST) DIonS *= static_cast<long double>(0.1623724475119947);
  return DIonS;
}

// A single layer at the first height above a sphere of the base radius.
inline long double IONEXData::MappingRoot(long double elev) {
  if (mapping.set && mapping.elev == elev && mapping.baseR == ihead.BaseR && mapping.hgt == ihead.hgt1)
    return mapping.root;
  const long double pi = anglec::Pi;
  const long double halfPi = anglec::Pi / 2;
  const long double z = halfPi - elev * pi / 180;
  const long double sinzenc =
      static_cast<long double>(ihead.BaseR) / (static_cast<long double>(ihead.BaseR) + ihead.hgt1) * std::sin(z);
  // cos(arcsin(s)) = sqrt(1 - s*s): the zenith angle at the layer itself is
  // not needed, and the two library calls cost more than the whole cell.
  const long double root = std::sqrt(1 - sinzenc * sinzenc);
  mapping = {elev, root, ihead.BaseR, ihead.hgt1, true};
  return root;
}
