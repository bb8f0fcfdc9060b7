#include "GNSS/EpochParts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "GNSS/GPSws.h"
#include "GNSS/mjd.h"
#include "GNSS/ymdhms.h"
#include "SameValue.h"

namespace {

// The print settings are process-wide; each test puts back what it changed.
struct PrintSettings {
  unsigned short type = ymdhmsns::PrintType, format = ymdhmsns::PrintFormat, n = ymdhmsns::NDecSecond;
  unsigned short mjdFormat = mjdns::PrintFormat, mjdN = mjdns::NDecSecond;
  unsigned short gpsFormat = gpswsns::PrintFormat, gpsN = gpswsns::NDecSecond;
  ~PrintSettings() {
    ymdhmsns::PrintType = type;
    ymdhmsns::PrintFormat = format;
    ymdhmsns::NDecSecond = n;
    mjdns::PrintFormat = mjdFormat;
    mjdns::NDecSecond = mjdN;
    gpswsns::PrintFormat = gpsFormat;
    gpswsns::NDecSecond = gpsN;
  }
};

// 2017-02-03 04:05:06.7 in each class.
const ymdhms kDate(2017, 2, 3, 4, 5, 6.7L);
const mjd kMjd(57787, 14706.7L);
const GPSws kWeek(1934, 446706.7L);

std::function<void(std::ostream&)> Date(unsigned short type, unsigned short format, unsigned short n) {
  return [=](std::ostream& out) {
    ymdhmsns::PrintType = type;
    ymdhmsns::PrintFormat = format;
    ymdhmsns::NDecSecond = n;
    out << kDate;
  };
}

// The epoch is held by address: a copy would check it.
std::function<void(std::ostream&)> Mjd(unsigned short format, unsigned short n, const mjd& epoch = kMjd) {
  return [format, n, e = &epoch](std::ostream& out) {
    mjdns::PrintFormat = format;
    mjdns::NDecSecond = n;
    out << *e;
  };
}

std::function<void(std::ostream&)> Week(unsigned short format, unsigned short n) {
  return [=](std::ostream& out) {
    gpswsns::PrintFormat = format;
    gpswsns::NDecSecond = n;
    out << kWeek;
  };
}

struct Written {
  std::string text;
  std::ios::fmtflags flags;
  std::streamsize precision;
  char fill;
};

Written Write(const std::function<void(std::ostream&)>& layout, std::ios::fmtflags adjust) {
  std::ostringstream out;
  out.setf(adjust, std::ios::adjustfield);
  layout(out);
  return {out.str(), out.flags(), out.precision(), out.fill()};
}

}  // namespace

struct AlignmentCase {
  const char* layout;
  std::function<void(std::ostream&)> write;
};

// A stream left in std::left or std::internal gets the same text as a fresh
// one, and keeps its adjustment; notation, precision and fill are left as on
// the fresh stream.
TEST(EpochLayouts, SameTextWhateverAdjustmentTheStreamHolds) {
  PrintSettings keep;
  mjd negative;
  negative.SetSecond(-5);  // unchecked; std::internal would part the sign from its digits
  const AlignmentCase cases[] = {
      {"ymdhms RINEXHEADER", Date(ymdhmsns::RINEXHEADER, 0, 1)},
      {"ymdhms RINEXDATA", Date(ymdhmsns::RINEXDATA, 0, 1)},
      {"ymdhms SP3", Date(ymdhmsns::SP3, 0, 1)},
      {"ymdhms SINEX", Date(ymdhmsns::SINEX, 0, 1)},
      {"ymdhms YMDHMS", Date(ymdhmsns::NORINEX, ymdhmsns::YMDHMS, 1)},
      {"ymdhms YMDHMS N 0", Date(ymdhmsns::NORINEX, ymdhmsns::YMDHMS, 0)},
      {"ymdhms YDHMS", Date(ymdhmsns::NORINEX, ymdhmsns::YDHMS, 1)},
      {"ymdhms YDSEC", Date(ymdhmsns::NORINEX, ymdhmsns::YDSEC, 1)},
      {"ymdhms YMD", Date(ymdhmsns::NORINEX, ymdhmsns::YMD, 1)},
      {"ymdhms YDEC", Date(ymdhmsns::NORINEX, ymdhmsns::YDEC, 1)},
      {"ymdhms YD", Date(ymdhmsns::NORINEX, ymdhmsns::YD, 1)},
      {"ymdhms no such format", Date(ymdhmsns::NORINEX, 6, 1)},
      {"mjd MJDSEC", Mjd(mjdns::MJDSEC, 1)},
      {"mjd MJDSEC negative second", Mjd(mjdns::MJDSEC, 1, negative)},
      {"mjd MJDDEC", Mjd(mjdns::MJDDEC, 1)},
      {"mjd MJDHMS", Mjd(mjdns::MJDHMS, 1)},
      {"mjd MJDHMS N 0", Mjd(mjdns::MJDHMS, 0)},
      {"mjd MJD", Mjd(mjdns::MJD, 1)},
      {"mjd SP3", Mjd(mjdns::SP3, 1)},
      {"mjd no such format", Mjd(5, 1)},
      {"GPSws GPSWS", Week(gpswsns::GPSWS, 1)},
      {"GPSws GPSWDS", Week(gpswsns::GPSWDS, 1)},
      {"GPSws GPSWDHMS", Week(gpswsns::GPSWDHMS, 1)},
      {"GPSws GPSWDHMS N 0", Week(gpswsns::GPSWDHMS, 0)},
      {"GPSws GPSWD", Week(gpswsns::GPSWD, 1)},
      {"GPSws SP3", Week(gpswsns::SP3, 1)},
      {"GPSws no such format", Week(5, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    const Written fresh = Write(c.write, std::ios::fmtflags{});
    EXPECT_EQ(fresh.flags & std::ios::adjustfield, std::ios::fmtflags{});
    for (std::ios::fmtflags adjust : {std::ios::left, std::ios::internal, std::ios::right}) {
      const Written w = Write(c.write, adjust);
      EXPECT_EQ(w.text, fresh.text) << "adjustment " << adjust;
      EXPECT_EQ(w.flags & std::ios::adjustfield, adjust);
      EXPECT_EQ(w.flags & ~std::ios::adjustfield, fresh.flags & ~std::ios::adjustfield) << "adjustment " << adjust;
      EXPECT_EQ(w.precision, fresh.precision) << "adjustment " << adjust;
      EXPECT_EQ(w.fill, fresh.fill) << "adjustment " << adjust;
    }
  }
}

// The floor that splits the second of day, held to the library's floor bit
// for bit: every second of a day at 0.1 s steps, accumulated as the delay
// table does, the neighbours of whole minutes, and values far outside a day.
TEST(EpochPartsFloor, SameAsTheLibraryFloor) {
  std::vector<long double> values = {0.0L, -0.0L, 1e-4000L, 4e18L, 5e18L, 1e30L, -1e30L, -0.5L, -1.0L};
  long double sum = 0;
  for (int i = 0; i <= 864000; ++i, sum += 0.1L) {
    const long double hours = sum / 3600;
    values.push_back(hours);
    values.push_back((hours - std::floor(hours)) * 60);
  }
  for (int whole = 0; whole <= 86400 * 3; whole += 60) {
    const long double w = whole;
    for (long double x : {std::nextafter(w, -1.0L), w, std::nextafter(w, 1e9L)}) {
      values.push_back(x);
      values.push_back(x / 3600);
    }
  }
  for (long double x : values) {
    const long double got = epochparts::Floor(x), expected = std::floor(x);
    ASSERT_TRUE(skylagtest::SameValue(got, expected))
        << std::setprecision(25) << x << ": " << got << " " << expected;
  }
}
