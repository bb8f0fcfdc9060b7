#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "IonexText.h"
#include "ProcessRun.h"
#include "Reports.h"
#include "SameValue.h"

using skylagtest::Delay;
using skylagtest::Ionex;
using skylagtest::IonexText;
using skylagtest::Load;
using skylagtest::Rec;
using skylagtest::RunInChild;

namespace {

std::string Error(const std::string& message) { return skylagtest::ProgramErrorReport("SkyLag", message); }

std::string Data(const char* name) { return std::string(SKYLAG_TEST_DATA) + "/" + name; }

using skylagtest::SameValue;

// A file value in TEC units, as the default exponent -1 stores it.
long double Tenths(int value) { return value * static_cast<long double>(0.1); }

// The nearest node of the map at its epoch, as a caller sees it: the value
// the file gives there, in TEC units at the zenith.
long double AtNode(IONEXData& data, long double secd, long double beta, long double la, int tecv = 0) {
  return Delay(data, secd, beta, la, 90, ionexns::TEC, ionexns::PROC1, tecv);
}

// Two maps of a global grid: 71 rows from 87.5 to -87.5, 73 columns from
// -180 to 180, in rows of sixteen numbers as the IGS write them; file value
// 1000 map + 3 row + 7 column, RMS 10 + map + (row + column) % 50.
IonexText GlobalMaps() {
  IonexText g;
  g.nMaps = 2;
  g.lat1 = 87.5, g.lat2 = -87.5, g.dlat = -2.5;
  g.lon1 = -180, g.lon2 = 180, g.dlon = 5;
  g.tec = [](int m, int r, int c) { return 1000 * m + 3 * r + 7 * c; };
  g.rms = [](int m, int r, int c) { return 10 + m + (r + c) % 50; };
  return g;
}

}  // namespace

// Grid sizes.

// The maps of each case hold the rows and heights that the header's numbers
// give, truncated: a count other than that would misread them. The rows show
// as the latitudes that give a delay: the first and the last row do, and half
// a row beyond the last one is refused.
TEST(IONEXDataSetDimensions, CountsTruncatedFromTheHeader) {
  struct GridCase {
    double lat1, lat2, dlat, hgt1, hgt2, dhgt;
    int rows, heights;
  };
  const GridCase cases[] = {
      {87.5, -87.5, -2.5, 450, 450, 0, 71, 1},
      {1.0, -1.0, -0.1, 450, 450, 0, 20, 1},  // the quotient lies just below 20
      {-87.5, 87.5, 2.5, 100, 400, 100, 71, 4},
      {0, 0, 1, 100, 400, 0.00001, 1, 1},
      {0, -2.5, 2.5, 450, 450, 0, 0, 1},  // no rows: accepted
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.lat1) + " " + std::to_string(c.lat2) + " " + std::to_string(c.dlat) + ", heights " +
                 std::to_string(c.hgt1) + " " + std::to_string(c.hgt2) + " " + std::to_string(c.dhgt));
    IonexText g;
    g.nMaps = 2;
    g.lat1 = c.lat1, g.lat2 = c.lat2, g.dlat = c.dlat, g.hgt1 = c.hgt1, g.hgt2 = c.hgt2, g.dhgt = c.dhgt;
    g.rows = c.rows, g.heights = c.heights;
    IONEXHeader hd;
    IONEXData data(hd);
    Load(hd, data, g.Text());
    // Row i lies at LAT2 - i DLAT and is file row rows - 1 - i.
    for (int m = 0; m < 2 && c.rows > 0; ++m)
      for (int i : {0, c.rows - 1})
        EXPECT_EQ(AtNode(data, 7200 * m, c.lat2 - i * c.dlat, -180), Tenths(g.tec(m, c.rows - 1 - i, 0)));
    auto r = RunInChild([&] { AtNode(data, 0, c.lat2 - (c.rows + 0.5) * c.dlat, -180); });
    EXPECT_PROCESS(r, "", Error("LATITUDE FOR IONOSPHERE DELAY INPROPER [iB1]!"), 1);
  }
}

TEST(IONEXDataSetDimensions, UnusableGridEndsTheProgram) {
  struct BadGrid {
    std::function<void(IonexText&)> change;
    std::string why;
  };
  const BadGrid cases[] = {
      {[](IonexText& g) { g.nMaps = -3; }, "\"# OF MAPS IN FILE\" gives -3 maps"},
      {[](IonexText& g) { g.dlat = 0; }, "the latitude step DLAT is 0"},
      {[](IonexText& g) { g.dlon = 0; }, "the longitude step DLON is 0"},
      {[](IonexText& g) { g.dlat = 10; }, "LAT1 / LAT2 / DLAT give -1 latitude rows"},
      {[](IonexText& g) { g.lon1 = 180, g.lon2 = -180; }, "LON1 / LON2 / DLON give -2 longitude columns"},
      {[](IonexText& g) { g.hgt1 = 450, g.hgt2 = 100, g.dhgt = 50; }, "HGT1 / HGT2 / DHGT give -6 heights"},
      {[](IonexText& g) { g.lat1 = 0, g.lat2 = 9999, g.dlat = 1e-6; }, "LAT1 / LAT2 / DLAT give too many latitude rows"},
      {[](IonexText& g) { g.lon1 = 0, g.lon2 = 9999, g.dlon = -1e-6; },
       "LON1 / LON2 / DLON give a negative number of longitude columns"},
  };
  for (const auto& c : cases) {
    IonexText g;
    c.change(g);
    const std::string text = g.Header();
    auto r = RunInChild([&] {
      IONEXHeader hd;
      IONEXData data(hd);
      Load(hd, data, text);
    });
    EXPECT_PROCESS(r, "", Error("IONEX map grid is not usable: " + c.why + "!!!"), 1);
  }
  // A scale of infinity, or of 0 (every value would read 0), before any map
  // is read.
  for (int exponent : {400, -400}) {
    auto r = RunInChild([exponent] {
      IonexText g;
      g.exponent = exponent;
      IONEXHeader hd;
      IONEXData data(hd);
      Load(hd, data, g.Text());
    });
    EXPECT_PROCESS(r, "",
                   Error("IONEX maps cannot be scaled: EXPONENT " + std::to_string(exponent) + " is out of range!!!"), 1);
  }
}

// The map section.

// ionex_3x4_3maps.19i: file row r lies at latitude 10 - 10 r, column c at
// longitude -180 + 120 c, map m at 2 m hours; TEC 100 (m + 1) + 10 r + c and
// RMS 10 (m + 1) + r + c tenths.
TEST(IONEXDataRead, EveryNodeAtItsLatitudeLongitudeAndEpoch) {
  Ionex f(Data("ionex_3x4_3maps.19i"));
  for (int m = 0; m < 3; ++m)
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE("map " + std::to_string(m) + ", row " + std::to_string(r) + ", column " + std::to_string(c));
        EXPECT_TRUE(SameValue(AtNode(f.data, 7200 * m, 10 - 10 * r, -180 + 120 * c), Tenths(100 * (m + 1) + 10 * r + c)));
        EXPECT_TRUE(SameValue(AtNode(f.data, 7200 * m, 10 - 10 * r, -180 + 120 * c, 1), Tenths(10 * (m + 1) + r + c)));
      }
}

TEST(IONEXDataRead, GlobalGridInRowsOfSixteenNumbers) {
  const IonexText g = GlobalMaps();
  IONEXHeader hd;
  IONEXData data(hd);
  Load(hd, data, g.Text());
  for (int m = 0; m < 2; ++m)
    for (int r = 0; r < 71; ++r)
      for (int c = 0; c < 73; ++c) {
        const long double beta = 87.5 - 2.5 * r, la = -180 + 5 * c;
        ASSERT_TRUE(SameValue(AtNode(data, 7200 * m, beta, la), Tenths(g.tec(m, r, c)))) << m << " " << r << " " << c;
        ASSERT_TRUE(SameValue(AtNode(data, 7200 * m, beta, la, 1), Tenths(g.rms(m, r, c)))) << m << " " << r << " " << c;
      }
}

// A two-digit year in a map epoch is taken as 2019, and 9999 is kept as the
// marker of a node without a value: both show in the report of a delay that
// needs the node. The edges of the values' field, -9999 and 99999, and a
// number with a point within them, are read as they stand. The stream is
// left after the last map.
TEST(IONEXDataRead, ValuesAndEpochsAsTheFileWritesThem) {
  IonexText g;
  g.nMaps = 1;
  g.tec = [](int, int r, int c) {
    if (r == 0 && c == 0) return 9999;
    if (r == 1 && c == 0) return 99999;
    if (r == 1 && c == 2) return -9999;
    if (r == 2 && c == 3) return 5555;
    return 5;
  };
  std::string text = g.Text();
  text.replace(text.find("  2019     4     5     0     0     0"), 6, "    19");
  text.replace(text.find(" 5555"), 5, " 50.5");
  IONEXHeader hd;
  IONEXData data(hd);
  std::istringstream in(text + "TAIL\n");
  in >> hd;
  in >> data;
  std::string rest;
  std::getline(in, rest);
  EXPECT_EQ(rest, "TAIL");
  EXPECT_EQ(AtNode(data, 0, 10, -60), Tenths(5));
  EXPECT_EQ(AtNode(data, 0, 0, -180), Tenths(99999));
  EXPECT_EQ(AtNode(data, 0, 0, 60), Tenths(-9999));
  EXPECT_EQ(AtNode(data, 0, -10, 180), 50.5L * static_cast<long double>(0.1));
  auto r = RunInChild([&] { AtNode(data, 0, 10, -180); });
  EXPECT_PROCESS(r, "",
                 Error("IONEX TEC map 1 (epoch 2019-04-05 00:00:00.0) has no value (9999) at latitude 10, longitude "
                       "-180, which the delay needs!!!"),
                 1);
}

// Lines that end in "\r\n" are the same lines: a map's label is found
// before the carriage return.
TEST(IONEXDataRead, LinesEndingInCarriageReturns) {
  const IonexText g;
  std::string text = g.Text();
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2)) text.insert(at, "\r");
  IONEXHeader hd;
  IONEXData data(hd);
  Load(hd, data, text);
  EXPECT_EQ(AtNode(data, 14400, -10, 180), Tenths(g.tec(2, 2, 3)));
  EXPECT_EQ(AtNode(data, 14400, -10, 180, 1), Tenths(g.rms(2, 2, 3)));
}

std::string LineOf(const std::string& text, size_t at) {
  return std::to_string(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n') + 1);
}

TEST(IONEXDataRead, IncompleteMapsEndTheProgram) {
  struct Cut {
    std::function<std::string(std::string)> change;
    std::function<std::string(const std::string&)> why;
  };
  const IonexText g;
  const std::string good = g.Text();
  const size_t rms = good.find("START OF RMS MAP");
  const size_t bad = good.find("  201  202");
  const size_t secondTec = skylagtest::LineStart(good, Rec("     2", "START OF TEC MAP"));
  const size_t rmsValue = good.find('\n', good.find("LAT/LON1", rms)) + 1;
  const std::string outsideField = " outside -9999 to 99999, which its field of five characters cannot hold";
  auto Beyond = [&outsideField](size_t at, const std::string& map) {
    return [at, map, &outsideField](const std::string& t) {
      return "line " + LineOf(t, at) + " holds a value of " + map + outsideField;
    };
  };
  const Cut cases[] = {
      {[&](std::string t) { return t.substr(0, rms - 60); },
       [](const std::string&) { return std::string("the file ends in RMS map 1 of 3"); }},
      {[&](std::string t) { return t.substr(0, bad + 3); },
       [](const std::string&) { return std::string("the file ends in TEC map 2 of 3"); }},
      {[&](std::string t) { return t.replace(bad + 2, 3, "2O1"); },
       [&](const std::string& t) {
         return "line " + LineOf(t, bad) + " holds text where a number of TEC map 2 of 3 is expected";
       }},
      // A map value is refused beyond the field of five characters that
      // holds it, and beyond the type too, whether or not a delay needs it.
      {[&](std::string t) { return t.replace(bad, 0, "1e99999 "); }, Beyond(bad, "TEC map 2 of 3")},
      {[&](std::string t) { return t.replace(bad, 0, " 1e400 "); }, Beyond(bad, "TEC map 2 of 3")},
      {[&](std::string t) { return t.replace(bad, 0, "100000 "); }, Beyond(bad, "TEC map 2 of 3")},
      {[&](std::string t) { return t.replace(bad, 0, "-10000 "); }, Beyond(bad, "TEC map 2 of 3")},
      {[&](std::string t) { return t.replace(bad, 0, "99999.5 "); }, Beyond(bad, "TEC map 2 of 3")},
      {[&](std::string t) { return t.replace(bad, 0, "-9999.5 "); }, Beyond(bad, "TEC map 2 of 3")},
      {[&](std::string t) { return t.replace(rmsValue, 0, " 100000"); }, Beyond(rmsValue, "RMS map 1 of 3")},
      // The numbers of an epoch are read by their own types.
      {[&](std::string t) { return t.replace(t.find("EPOCH OF CURRENT MAP") - 30, 6, " 1e99999"); },
       [&](const std::string& t) {
         return "line " + LineOf(t, t.find("EPOCH OF CURRENT MAP")) +
                " holds a number of TEC map 1 of 3 beyond the range of its type";
       }},
      {[&](std::string t) { return t.replace(t.find('\n', bad), 0, std::string(120, ' ')); },
       [&](const std::string& t) { return "line " + LineOf(t, bad) + " (TEC map 2 of 3) is longer than 119 characters"; }},
      {[&](std::string t) { return t.replace(t.find("EPOCH OF CURRENT MAP") - 42, 6, "  x   "); },
       [&](const std::string& t) {
         return "line " + LineOf(t, t.find("EPOCH OF CURRENT MAP")) + " holds text where a number of TEC map 1 of 3 is expected";
       }},
      // Each map begins with its own label, which alone is tested.
      {[&](std::string t) { return t.replace(rms, 16, "START OF TEC MAP"); },
       [&](const std::string& t) {
         return "line " + LineOf(t, rms) + " holds no \"START OF RMS MAP\", where RMS map 1 of 3 begins";
       }},
      {[&](std::string t) { return t.insert(secondTec, Rec("", "COMMENT")); },
       [&](const std::string& t) {
         return "line " + LineOf(t, secondTec) + " holds no \"START OF TEC MAP\", where TEC map 2 of 3 begins";
       }},
  };
  for (const auto& c : cases) {
    const std::string text = c.change(good);
    auto r = RunInChild([&] {
      IONEXHeader hd;
      IONEXData data(hd);
      Load(hd, data, text);
    });
    EXPECT_PROCESS(r, "", Error("IONEX maps are incomplete: " + c.why(text) + "!!!"), 1);
  }
  // Rows of 73 numbers over five lines, as global maps write them: the
  // report names the line of the bad number itself, the first of its line or
  // one in the middle, in a later row of a later map.
  // A plain whole number beyond the field is found there too.
  const IonexText global = GlobalMaps();
  struct InRow {
    int column;
    const char* field;
    std::string why;
  };
  const std::string text2 = " holds text where a number of TEC map 2 of 2 is expected";
  const std::string beyond2 = " holds a value of TEC map 2 of 2" + outsideField;
  const InRow inRows[] = {
      {40, "  x12", text2},
      {48, "  x12", text2},
      {40, " 100000", beyond2},
      {53, " 12345678", beyond2},
  };
  for (const InRow& c : inRows) {
    std::string text = global.Text();
    size_t row = text.find("START OF TEC MAP", text.find("START OF TEC MAP") + 1);
    for (int r = 0; r <= 3; ++r) row = text.find("LAT/LON1/LON2/DLON/H", row + 1);
    size_t at = text.find('\n', row) + 1;
    for (int line = 0; line < c.column / 16; ++line) at = text.find('\n', at) + 1;
    at += 5 * (c.column % 16);
    text.replace(at, 5, c.field);
    SCOPED_TRACE("column " + std::to_string(c.column) + ": " + c.field);
    auto r = RunInChild([&] {
      IONEXHeader hd;
      IONEXData data(hd);
      Load(hd, data, text);
    });
    EXPECT_PROCESS(r, "", Error("IONEX maps are incomplete: line " + LineOf(text, at) + c.why + "!!!"), 1);
  }
  // An EXPONENT line inside a map is taken for the first row's header, and
  // the text of the real header line ends the reading.
  IonexText six;
  six.dlon = 72;
  std::string text = six.Text();
  const size_t row = text.find("LAT/LON1", text.find("START OF RMS MAP"));
  text.insert(text.rfind('\n', row) + 1, Rec("    -2", "EXPONENT"));
  auto r = RunInChild([&] {
    IONEXHeader hd;
    IONEXData data(hd);
    Load(hd, data, text);
  });
  EXPECT_PROCESS(r, "",
                 Error("IONEX maps are incomplete: line " + LineOf(text, text.find("LAT/LON1", text.find("START OF RMS MAP"))) +
                       " holds text where a number of RMS map 1 of 3 is expected!!!"),
                 1);
}

TEST(IONEXDataRead, MapEpochOutOfRangeIsTheEpochReport) {
  IonexText g;
  std::string text = g.Text();
  text.replace(text.find("  2019     4     5     2"), 12, "  2019    13");
  skylagtest::ProcessResult r = RunInChild([&] {
    IONEXHeader hd;
    IONEXData data(hd);
    Load(hd, data, text);
  });
  EXPECT_PROCESS(r, "\n**** ymdhms: Error -> MONTH not valid ****\n     Exiting class ymdhms ... \n", "", 1);
  // A TEC map's epoch becomes an MJD, checked; an RMS map's is not kept.
  std::string late = g.Text();
  late.replace(late.find("  2019     4     5     2"), 24, "  2019     4     5    30");
  r = RunInChild([&] {
    IONEXHeader hd;
    IONEXData data(hd);
    Load(hd, data, late);
  });
  EXPECT_PROCESS(r, "\n**** mjd: Error -> SECOND not valid ****\n     Exiting class mjd ... \n", "", 1);
  std::string lateRms = g.Text();
  lateRms.replace(lateRms.find("  2019     4     5     2", lateRms.find("START OF RMS MAP")), 24, "  2019     4     5    30");
  r = RunInChild([&] {
    IONEXHeader hd;
    IONEXData data(hd);
    Load(hd, data, lateRms);
  });
  EXPECT_PROCESS(r, "", "", 0);
}

// Map k is taken to stand k intervals after the first map: a map whose epoch
// is 1 s or more away from that is named, the first one only, and the maps
// are read on. Of four maps two hours apart, the cases move some from the
// second or the third on; with the 04:00 map left out, the maps after it all
// stand two hours late. A map is measured from the first map, not from the
// one before it.
TEST(IONEXDataRead, UnevenMapEpochsDrawOneWarning) {
  struct UnevenCase {
    int first;                        // the first TEC map moved
    std::vector<const char*> epochs;  // of it and the maps after it
    std::string warning;
  };
  const auto warning = [](const std::string& map, const std::string& dated, const std::string& expected) {
    return skylagtest::ProgramWarningReport("SkyLag", "IONEX TEC map " + map + " of [FILE] is dated 2019-04-05 " +
                                                          dated + ", where the first map and the INTERVAL of 7200 s "
                                                          "give 2019-04-05 " + expected +
                                                          ": the delay takes the maps as evenly spaced!");
  };
  const UnevenCase cases[] = {
      {3, {"  2019     4     5     4     0     0.9", "  2019     4     5     5    59    59.1"}, ""},
      {3, {"  2019     4     5     4     0     1", "  2019     4     5     6     0     0"},
       warning("3", "04:00:01.0", "04:00:00.0")},
      {3, {"  2019     4     5     6     0     0", "  2019     4     5     8     0     0"},
       warning("3", "06:00:00.0", "04:00:00.0")},
      {3, {"  2019     4     5     4     0     0", "  2019     4     5     5     0     0"},
       warning("4", "05:00:00.0", "06:00:00.0")},
      {2, {"  2019     4     5     2     0     1"}, warning("2", "02:00:01.0", "02:00:00.0")},
      // Map 2 half a second late passes; map 3 is an hour late from the
      // first map's 00:00:00.0, not from map 2's 02:00:00.5.
      {2, {"  2019     4     5     2     0     0.5", "  2019     4     5     5     0     0"},
       warning("3", "05:00:00.0", "04:00:00.0")},
  };
  IonexText g;
  g.nMaps = 4;
  for (const auto& c : cases) {
    std::string text = g.Text();
    size_t map = 0;
    for (int k = 1; k < c.first; ++k) map = text.find("START OF TEC MAP", map) + 1;
    for (const char* epoch : c.epochs) {
      map = text.find("START OF TEC MAP", map);
      skylagtest::ReplaceLineAt(text, text.find('\n', map) + 1, Rec(epoch, "EPOCH OF CURRENT MAP"));
      ++map;
    }
    const skylagtest::TextFile file(text);
    auto r = RunInChild([&] {
      Ionex f(file.Path());
      // The maps stay where the interval puts them: 06:00 is the fourth.
      std::cout << static_cast<double>(AtNode(f.data, 21600, 10, -180));
    });
    std::string expected = c.warning;
    if (!expected.empty()) expected.replace(expected.find("FILE"), 4, file.Path());
    EXPECT_PROCESS(r, "40", expected, 0);
  }
}

// The delay, on the global grid: map 0 at 00:00.

class IONEXDataGlobal : public ::testing::Test {
 protected:
  void SetUp() override { Load(hd, data, GlobalMaps().Text()); }
  // File row r (0 at 87.5) and column c of map 0 in TEC units.
  static long double Node(int r, int c) { return Tenths(3 * r + 7 * c); }
  IONEXHeader hd;
  IONEXData data{hd};
};

TEST_F(IONEXDataGlobal, LatitudeCells) {
  const long double la = 15;  // column 39
  EXPECT_NEAR(Delay(data, 0, -87.5, la), Node(70, 39), 1e-15);
  EXPECT_NEAR(Delay(data, 0, 87.5, la), Node(0, 39), 1e-15);
  EXPECT_NEAR(Delay(data, 0, 89, la), -0.6L * Node(1, 39) + 1.6L * Node(0, 39), 1e-14);
  EXPECT_NEAR(Delay(data, 0, -90, la), 2 * Node(70, 39) - Node(69, 39), 1e-14);
  EXPECT_NEAR(Delay(data, 0, 46.25, la), (Node(16, 39) + Node(17, 39)) / 2, 1e-14);
}

TEST_F(IONEXDataGlobal, LongitudeCells) {
  EXPECT_NEAR(Delay(data, 0, -87.5, -180), Node(70, 0), 1e-15);
  EXPECT_NEAR(Delay(data, 0, -87.5, 180), Node(70, 72), 1e-15);
  EXPECT_NEAR(Delay(data, 0, -87.5, -182.5), 1.5L * Node(70, 0) - 0.5L * Node(70, 1), 1e-14);
  EXPECT_NEAR(Delay(data, 0, -87.5, 17.5), (Node(70, 39) + Node(70, 40)) / 2, 1e-14);
}

TEST_F(IONEXDataGlobal, NearestNodeTakesTheSecondOfAPairAtOneHalf) {
  const long double map1 = Tenths(1000);
  EXPECT_NEAR(Delay(data, 3600, 86.25, 17.5, 90, ionexns::TEC, ionexns::PROC1), map1 + Node(0, 40), 1e-13);
  EXPECT_NEAR(Delay(data, 3599, 86.26, 17.49, 90, ionexns::TEC, ionexns::PROC1), Node(0, 39), 1e-13);
}

TEST_F(IONEXDataGlobal, RmsMapsWithTheSameCells) {
  // RMS file value 10 + map + (row + column) % 50.
  EXPECT_NEAR(Delay(data, 3600, -87.5, 15, 90, ionexns::TEC, ionexns::PROC2, 1),
              (10.5L + (70 + 39) % 50) * static_cast<long double>(0.1), 1e-14);
}

TEST_F(IONEXDataGlobal, CellsOutOfRangeEndTheProgram) {
  struct OutCase {
    long double secd, beta, la;
    const char* message;
  };
  const OutCase cases[] = {
      {0, 90, 15, "LATITUDE FOR IONOSPHERE DELAY INPROPER [iB1]!"},
      {0, -92.5 - 2.5, 15, "LATITUDE FOR IONOSPHERE DELAY INPROPER [iB1<-1]!"},
      {0, 0, 180.5, "LONGITUDE FOR IONOSPHERE DELAY INPROPER [iL2]!"},
      {0, 0, 190, "LONGITUDE FOR IONOSPHERE DELAY INPROPER [iL1]!"},
      {0, 0, 200, "LONGITUDE FOR IONOSPHERE DELAY INPROPER [iL1]!"},
      {14400, 0, 0, "SECONDS OF DAY FOR IONOSPHERE DELAY INPROPER [iT1]!"},
      {-14400.5, 0, 0, "SECONDS OF DAY FOR IONOSPHERE DELAY INPROPER [iT1<-1]!"},
      {std::nanl(""), 0, 0, "SECONDS OF DAY FOR IONOSPHERE DELAY INPROPER [iT1]!"},
      {0, 0, 1e30L, "LONGITUDE FOR IONOSPHERE DELAY INPROPER [iL1]!"},
  };
  for (const auto& c : cases) {
    auto r = RunInChild([&] { Delay(data, c.secd, c.beta, c.la); });
    SCOPED_TRACE(c.message);
    EXPECT_PROCESS(r, "", Error(c.message), 1);
  }
  // A column west of the grid is the array's own report.
  auto r = RunInChild([&] { Delay(data, 0, 0, -185); });
  EXPECT_PROCESS(r,
                 "\n************************************************************\nTEC::ERROR:\n\n\tOperator:   ()\n"
                 "Longitude index not in range:    -1 -> [    0,   72]\n\n"
                 "************************************************************\nExiting program...\n\n",
                 "", 1);
}

TEST_F(IONEXDataGlobal, SingleLayerMapping) {
  const long double vertical = Delay(data, 0, 0, 0);
  EXPECT_EQ(Delay(data, 0, 0, 0, 90), vertical);
  const double ratio = 6371.0 / 6821.0;
  for (double elev : {30.0, 0.0, 12.5}) {
    const double cz = std::cos(elev * M_PI / 180);
    const long double factor = Delay(data, 0, 0, 0, elev) / vertical;
    EXPECT_NEAR(static_cast<double>(factor), 1 / std::sqrt(1 - ratio * ratio * cz * cz), 1e-13) << elev;
  }
  EXPECT_NEAR(static_cast<double>(Delay(data, 0, 0, 0, 30) / vertical), 1.7008, 1e-4);
  EXPECT_NEAR(static_cast<double>(Delay(data, 0, 0, 0, 0) / vertical), 2.7995, 1e-4);
}

// The delay in time, on a small grid of constant maps: map m holds m + 1 TEC
// units (exponent 0, values 10 (m + 1) ... in tenths).

long double ConstantMapsDelay(int nMaps, int firstSecond, long double secd, int type) {
  IonexText g;
  g.nMaps = nMaps;
  g.firstSecond = firstSecond;
  g.tec = [](int m, int, int) { return 10 * (m + 1); };
  IONEXHeader hd;
  IONEXData data(hd);
  Load(hd, data, g.Text());
  return Delay(data, secd, 0, 0, 90, ionexns::TEC, type);
}

TEST(IONEXDataDelay, TimeCells) {
  struct TimeCase {
    int nMaps, firstSecond;
    long double secd;
    int type;
    long double expected;
  };
  const TimeCase cases[] = {
      {13, 0, 0, ionexns::PROC2, 1},        {13, 0, 0, ionexns::PROC1, 1},
      {13, 0, 3600, ionexns::PROC1, 2},     {13, 0, 3600, ionexns::PROC2, 1.5},
      {13, 0, 86400, ionexns::PROC2, 13},   {13, 0, 86400, ionexns::PROC1, 13},
      {13, 3600, 0, ionexns::PROC2, 0.5},   {13, 3600, 0, ionexns::PROC1, 1},
      {12, 0, 82800, ionexns::PROC2, 12.5}, {12, 0, 82800, ionexns::PROC1, 12},
      {1, 7200, 3600, ionexns::PROC1, 1},   {1, 7200, 14399, ionexns::PROC1, 1},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(ConstantMapsDelay(c.nMaps, c.firstSecond, c.secd, c.type), c.expected, 1e-13)
        << c.nMaps << " maps from " << c.firstSecond << ", second " << c.secd << ", method " << c.type;
}

TEST(IONEXDataDelay, TimesOutsideTheMapsEndTheProgram) {
  struct OutCase {
    int nMaps, firstSecond;
    long double secd;
    int type;
    std::string out, err;
  };
  const std::string epochReport =
      "\n************************************************************\nTEC::ERROR:\n\n\tOperator:   ()\n"
      "Epoch index not in range:    -1 -> [    0,    0]\n\n"
      "************************************************************\nExiting program...\n\n";
  const OutCase cases[] = {
      {13, 14400, 0, ionexns::PROC2, "", Error("SECONDS OF DAY FOR IONOSPHERE DELAY INPROPER [iT1<-1]!")},
      {12, 0, 86400, ionexns::PROC2, "", Error("SECONDS OF DAY FOR IONOSPHERE DELAY INPROPER [iT1]!")},
      {1, 7200, 3599, ionexns::PROC1, epochReport, ""},
      {1, 7200, 7200, ionexns::PROC2, epochReport, ""},
      {1, 7200, 14400, ionexns::PROC1, "", Error("SECONDS OF DAY FOR IONOSPHERE DELAY INPROPER [iT1]!")},
  };
  for (const auto& c : cases) {
    auto r = RunInChild([&] { ConstantMapsDelay(c.nMaps, c.firstSecond, c.secd, c.type); });
    SCOPED_TRACE(std::to_string(c.nMaps) + " maps, second " + std::to_string(static_cast<double>(c.secd)));
    EXPECT_PROCESS(r, c.out, c.err, 1);
  }
}

TEST(IONEXDataDelay, MetresOnL1OrTecUnits) {
  IonexText g;
  g.exponent = 0;
  g.tec = [](int, int, int) { return 10; };
  IONEXHeader hd;
  IONEXData data(hd);
  Load(hd, data, g.Text());
  EXPECT_EQ(Delay(data, 0, 0, 0, 90, ionexns::TEC), 10);
  EXPECT_NEAR(static_cast<double>(Delay(data, 0, 0, 0, 90, ionexns::DIST)), 1.623724475119947, 1e-15);
  EXPECT_EQ(Delay(data, 0, 0, 0, 90, 7), 10);
}

namespace {

// Two maps `interval` seconds apart whose values grow with the square of the
// column, `dlon` degrees a column, and by 1000 from the first map to the
// second: a value that grows linearly with longitude would hide a rotation,
// the two maps' turns cancelling.
IonexText SquareOfColumnMaps(int interval, double dlon) {
  IonexText g;
  g.nMaps = 2;
  g.interval = interval;
  g.exponent = 0;
  g.lat1 = 10, g.lat2 = -10, g.dlat = -20;
  g.lon1 = -180, g.lon2 = 180, g.dlon = dlon;
  g.tec = [](int m, int, int c) { return c * c + 1000 * m; };
  return g;
}

}  // namespace

// PROC3 reads map iT1 at la + dsec * larot and map iT2 at la + (dsec - 1) *
// larot, larot = 30 degrees for maps two hours apart.
TEST(IONEXDataDelay, RotatedMaps) {
  IONEXHeader hd;
  IONEXData data(hd);
  Load(hd, data, SquareOfColumnMaps(7200, 30).Text());
  // la 0 is column 6: map 0 at 15 (column 6.5), map 1 at -15 (column 5.5).
  EXPECT_NEAR(Delay(data, 3600, 10, 0, 90, ionexns::TEC, ionexns::PROC3), 0.5L * 42.5 + 0.5L * 1030.5, 1e-12);
  EXPECT_NEAR(Delay(data, 3600, 10, 0, 90, ionexns::TEC, ionexns::PROC2), 0.5L * 36 + 0.5L * 1036, 1e-12);
  // la 175: map 0 at 190, wrapped to -170 (column 1/3); map 1 at 160 (column 11 1/3).
  EXPECT_NEAR(Delay(data, 3600, 10, 175, 90, ionexns::TEC, ionexns::PROC3),
              0.5L * (1.0L / 3) + 0.5L * (1000 + 121 + 23.0L / 3), 1e-12);
  // At a map's epoch the rotation of that map is 0.
  EXPECT_NEAR(Delay(data, 0, 10, 0, 90, ionexns::TEC, ionexns::PROC3), 36, 1e-12);
}

// Maps 15 minutes apart, as rapid products give them, turn by 3.75 degrees
// from one to the next: the interval's exact share of the day, not a whole
// number of degrees; 3 or 4 degrees would give other delays.
TEST(IONEXDataDelay, RotatedMapsTurnByTheIntervalsShareOfTheDay) {
  IONEXHeader hd;
  IONEXData data(hd);
  Load(hd, data, SquareOfColumnMaps(900, 15).Text());
  // Map m at a longitude, linear between its columns of 15 degrees.
  const auto mapAt = [](int m, long double lon) {
    const long double x = (lon + 180) / 15;
    const long double c = std::floor(x);
    return 1000 * m + c * c + (x - c) * (2 * c + 1);
  };
  struct TurnCase { long double secd, la; };
  const TurnCase cases[] = {{450, 0}, {225, 20}, {675, -100}};
  for (const TurnCase& c : cases) {
    const long double dsec = c.secd / 900, turn = 3.75;
    const long double expected = (1 - dsec) * mapAt(0, c.la + dsec * turn) + dsec * mapAt(1, c.la + (dsec - 1) * turn);
    EXPECT_NEAR(Delay(data, c.secd, 10, c.la, 90, ionexns::TEC, ionexns::PROC3), expected, 1e-9)
        << "second " << static_cast<double>(c.secd) << ", longitude " << static_cast<double>(c.la);
  }
}

TEST(IONEXDataDelay, TypeOutOfRangeIsCorrectedOnceWithAWarning) {
  IonexText g;
  const std::string text = g.Text();
  auto r = RunInChild([&] {
    IONEXHeader hd;
    IONEXData data(hd);
    Load(hd, data, text);
    long double secd = 3600, beta = 0, la = 0, elev = 90;
    int unit = ionexns::TEC, type = 5, tecv = 0, proc3 = ionexns::PROC3;
    const long double first = data.CalcSkyLag(secd, beta, la, elev, unit, type, tecv);
    const long double second = data.CalcSkyLag(secd, beta, la, elev, unit, type, tecv);
    const long double rotated = data.CalcSkyLag(secd, beta, la, elev, unit, proc3, tecv);
    std::cout << type << (first == rotated && second == rotated ? " same" : " different");
  });
  EXPECT_PROCESS(r, "2 same",
                 "\n#### SkyLag: Warning -> IONEX DELAY TYPE INCORRECT - USING TYPE 3! ####\n     Continuing SkyLag ... \n\n",
                 0);
}

TEST(IONEXDataDelay, NoIntervalEndsTheProgramBeforeDividing) {
  for (const char* interval : {"", "     0", "  -600"}) {
    IonexText g;
    const std::string text =
        skylagtest::ReplaceLine(g.Text(), "INTERVAL", *interval == '\0' ? "" : Rec(interval, "INTERVAL"));
    auto r = RunInChild([&] {
      IONEXHeader hd;
      IONEXData data(hd);
      Load(hd, data, text);
      Delay(data, 0, 0, 0);
    });
    const std::string seconds = *interval == '\0' ? "0" : std::to_string(std::atoi(interval));
    EXPECT_PROCESS(r, "", Error("IONEX file has no usable \"INTERVAL\" between its maps (" + seconds + " seconds)!!!"), 1);
  }
}

TEST(IONEXDataDelay, NodeWithoutAValueIsNotUsed) {
  IonexText g;
  g.tec = [](int m, int r, int c) { return m == 1 && r == 1 && c == 2 ? 9999 : 100; };  // latitude 0, longitude 60
  const skylagtest::TextFile file(g.Text(), "igsg0950.19i");
  Ionex f(file.Path());
  // Weighed 0 in time or in the cell, it does not matter.
  EXPECT_NEAR(Delay(f.data, 0, 0, 60), 10, 1e-14);
  EXPECT_NEAR(Delay(f.data, 7200, 0, -60), 10, 1e-14);
  EXPECT_NEAR(AtNode(f.data, 7200, 0, 60, 1), 2.3, 1e-14);
  const std::string report = Error("IONEX TEC map 2 of [" + file.Path() +
                                   "] (epoch 2019-04-05 02:00:00.0) has no value (9999) at latitude 0, longitude 60, "
                                   "which the delay needs!!!");
  for (int type : {ionexns::PROC1, ionexns::PROC2, ionexns::PROC3}) {
    auto r = RunInChild([&] { Delay(f.data, 5400, 0.5, 59, 90, ionexns::TEC, type); });
    EXPECT_PROCESS(r, "", report, 1);
  }
  // Where the delay extrapolates, the node's weight is below 0: beyond the
  // last latitude row (-12 degrees weighs the row at 0 by -0.2), and past the
  // last map or before the first (map 2 weighed by -0.25 at 16200 s and at
  // -1800 s). It is refused there too.
  struct ExtrapolatedCase {
    long double secd, beta;
  };
  for (const ExtrapolatedCase c : {ExtrapolatedCase{7200, -12}, ExtrapolatedCase{16200, 0},
                                   ExtrapolatedCase{-1800, 0}}) {
    for (int type : {ionexns::PROC2, ionexns::PROC3}) {
      SCOPED_TRACE(std::to_string(static_cast<double>(c.secd)) + " s, " + std::to_string(static_cast<double>(c.beta)) +
                   " degrees, " + (type == ionexns::PROC2 ? "PROC2" : "PROC3"));
      auto r = RunInChild([&] { Delay(f.data, c.secd, c.beta, 60, 90, ionexns::TEC, type); });
      EXPECT_PROCESS(r, "", report, 1);
    }
  }
}

TEST(IONEXDataDelay, BeforeTheMapsAreReadTheEpochListIsNotSet) {
  auto r = RunInChild([] {
    IONEXHeader hd;
    IONEXData data(hd);
    Delay(data, 0, 0, 0);
  });
  EXPECT_PROCESS(r,
                 "\n************************************************************\nMATRIX::ERROR:\n\n\tOperator:   ()\n"
                 "Matrix is not set:  [    0,    0]\n\n"
                 "************************************************************\nExiting program...\n\n",
                 "", 1);
}

// Rows from south to north: row i holds LAT2 - i DLAT whichever way they run.
TEST(IONEXDataDelay, RowsFromSouthToNorth) {
  IonexText north, south;
  north.tec = [](int, int r, int) { return 100 + 10 * r; };  // rows 10, 0, -10
  south.lat1 = -10, south.lat2 = 10, south.dlat = 10;
  south.tec = [](int, int r, int) { return 120 - 10 * r; };  // rows -10, 0, 10: the same values at each latitude
  for (long double beta : {-10.0L, -7.5L, 0.0L, 2.5L, 10.0L, 12.0L}) {
    IONEXHeader h1, h2;
    IONEXData d1(h1), d2(h2);
    Load(h1, d1, north.Text());
    Load(h2, d2, south.Text());
    EXPECT_NEAR(Delay(d2, 0, beta, 0), Delay(d1, 0, beta, 0), 1e-14) << beta;
    EXPECT_NEAR(Delay(d2, 0, beta, 0), (110 - beta) / 10, 1e-14) << beta;
  }
}
