#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <sstream>
#include <string>

#include "HeaderLine.h"
#include "ProcessRun.h"
#include "Reports.h"

// The tests read the record's fields directly.
#define private public
#include "GNSS/IONEXHeader.h"
#undef private

using skylagtest::RunInChild;

namespace {

using skylagtest::Rec;

std::string Error(const std::string& message) { return skylagtest::ProgramErrorReport("SkyLag", message); }

std::string Warning(const std::string& message) { return skylagtest::ProgramWarningReport("IONEXHeader", message); }

const std::string kVersion = Rec("     1.0            IONOSPHERE MAPS     GPS", "IONEX VERSION / TYPE");
const std::string kBiasStart = Rec("DIFFERENTIAL CODE BIASES", "START OF AUX DATA");
const std::string kBiasEnd = Rec("DIFFERENTIAL CODE BIASES", "END OF AUX DATA");
const std::string kEnd = Rec("", "END OF HEADER");

// A header of the IGS layout, its satellite and station lines counted as
// the pre-scan would count them.
std::string FullHeader() {
  return kVersion + Rec("tecrms2ionex_2.awk  GRL/UWM             12/06/10 2312UT", "PGM / RUN BY / DATE") +
         Rec("Global ionosphere maps for day 339, 2010", "DESCRIPTION") +
         Rec("  2010    12     5     0     0     0", "EPOCH OF FIRST MAP") +
         Rec("  2010    12     6     0     0     0", "EPOCH OF LAST MAP") + Rec("  7200", "INTERVAL") +
         Rec("    13", "# OF MAPS IN FILE") + Rec("  COSZ", "MAPPING FUNCTION") + Rec("    10.5", "ELEVATION CUTOFF") +
         Rec("Combined TEC calculated as weighted mean of input TEC values", "OBSERVABLES USED") +
         Rec("   321", "# OF STATIONS") + Rec("    32", "# OF SATELLITES") + Rec("  6371.0", "BASE RADIUS") +
         Rec("     2", "MAP DIMENSION") + Rec("   450.0 450.0   0.0", "HGT1 / HGT2 / DHGT") +
         Rec("    87.5 -87.5  -2.5", "LAT1 / LAT2 / DLAT") + Rec("  -180.0 180.0   5.0", "LON1 / LON2 / DLON") +
         Rec("    -1", "EXPONENT") + Rec("TEC values in  0.1 TECUs; 9999 if no value available", "COMMENT") +
         kBiasStart + Rec("   G01    -2.500     0.250", "PRN / BIAS / RMS") +
         Rec("   R24     1.125     0.500", "PRN / BIAS / RMS") +
         Rec("   G  ABCD 10000M001         -1.000     0.100", "STATION / BIAS / RMS") + kBiasEnd + kEnd;
}

void Read(IONEXHeader& hd, const std::string& text, int nSat = 0, int nStats = 0) {
  std::istringstream in(text);
  hd.nSat = nSat;
  hd.nStats = nStats;
  in >> hd;
}

}  // namespace

TEST(IONEXHeaderRead, FieldsOfAFullHeader) {
  IONEXHeader hd;
  std::istringstream in(FullHeader() + Rec("     1", "START OF TEC MAP"));
  hd.nSat = 2;
  hd.nStats = 1;
  in >> hd;
  EXPECT_FLOAT_EQ(hd.version, 1.0f);
  EXPECT_STREQ(hd.type, "IONOSPHERE MAPS");  // 19 characters from column 20
  EXPECT_STREQ(hd.pgm, "tecrms2ionex_2.awk");
  EXPECT_STREQ(hd.runby, "GRL/UWM");
  EXPECT_STREQ(hd.date, "12/06/10 2312UT");
  EXPECT_EQ(hd.firstEph.GetMJDay(), 55535u);
  EXPECT_EQ(hd.firstEph.GetSecond(), 0);
  EXPECT_EQ(hd.lastEph.GetMJDay(), 55536u);
  EXPECT_EQ(hd.interval, 7200);
  EXPECT_EQ(hd.nMaps, 13);
  EXPECT_STREQ(hd.MapFun, "COSZ");
  EXPECT_FLOAT_EQ(hd.ElevCutOff, 10.5f);
  EXPECT_STREQ(hd.ObsUsed, "Combined TEC calculated as weighted mean of input TEC values");
  EXPECT_EQ(hd.BaseR, 6371.0);
  EXPECT_EQ(hd.MapDim, 2);
  EXPECT_EQ(hd.hgt1, 450.0);
  EXPECT_EQ(hd.hgt2, 450.0);
  EXPECT_EQ(hd.dhgt, 0.0);
  EXPECT_EQ(hd.lat1, 87.5);
  EXPECT_EQ(hd.lat2, -87.5);
  EXPECT_EQ(hd.dlat, -2.5);
  EXPECT_EQ(hd.lon1, -180.0);
  EXPECT_EQ(hd.lon2, 180.0);
  EXPECT_EQ(hd.dlon, 5.0);
  EXPECT_EQ(hd.exponent, -1);
  ASSERT_EQ(hd.Sat.NRow(), 2);
  EXPECT_EQ(hd.Sat(1), 124);
  // The stream stands at the first line of the maps.
  std::string next;
  std::getline(in, next);
  EXPECT_EQ(next, Rec("     1", "START OF TEC MAP").substr(0, 76));
}

TEST(IONEXHeaderRead, DefaultsWithoutTheRecords) {
  IONEXHeader hd;
  Read(hd, kVersion + kBiasStart + kEnd);
  EXPECT_EQ(hd.exponent, -1);
  EXPECT_EQ(hd.interval, 0);
  EXPECT_EQ(hd.nMaps, 0);
  EXPECT_EQ(hd.Sat.NRow(), 0);
  EXPECT_STREQ(hd.MapFun, "");
  // Nothing is reset: a second header keeps what it does not set.
  Read(hd, Rec("   900", "INTERVAL") + kBiasStart + kEnd);
  Read(hd, Rec("    12", "# OF MAPS IN FILE") + kBiasStart + kEnd);
  EXPECT_EQ(hd.interval, 900);
  EXPECT_EQ(hd.nMaps, 12);
}

TEST(IONEXHeaderRead, FieldsShorterThanTheirColumnsAndLenientNumbers) {
  IONEXHeader hd;
  // Texts are trimmed, the mapping function is not; an empty or malformed
  // number reads 0, and a number runs only as far as its field.
  Read(hd, Rec("  Q", "MAPPING FUNCTION") + Rec("  12.5x  -7.0   3", "LAT1 / LAT2 / DLAT") + Rec("x", "EXPONENT") +
               Rec("  -180.0180.0    5.0", "LON1 / LON2 / DLON") + kBiasStart + kEnd);
  EXPECT_STREQ(hd.MapFun, "Q   ");
  EXPECT_EQ(hd.lat1, 12.5);
  EXPECT_EQ(hd.lat2, -7.0);
  EXPECT_EQ(hd.dlat, 3.0);
  EXPECT_EQ(hd.lon1, -180.0);
  EXPECT_EQ(hd.lon2, 180.0);
  EXPECT_EQ(hd.dlon, 5.0);
  EXPECT_EQ(hd.exponent, 0);
}

TEST(IONEXHeaderRead, LabelsAreFoundAnywhereInTheLine) {
  IONEXHeader hd;
  Read(hd, Rec("  600 s is the INTERVAL of the source maps", "COMMENT") + Rec("  the EXPONENT is -2", "COMMENT") +
               Rec("  DESCRIPTION of the # OF MAPS IN FILE", "COMMENT") + kBiasStart + kEnd);
  EXPECT_EQ(hd.interval, 600);
  EXPECT_EQ(hd.exponent, 0);  // the comment begins with a word
  EXPECT_EQ(hd.nMaps, 0);
  // A comment that names the bias block ends the label loop at once; the
  // following lines are the bias block.
  Read(hd, Rec("no DIFFERENTIAL CODE BIASES in this file", "COMMENT") + Rec("    77", "INTERVAL") + kEnd);
  EXPECT_EQ(hd.interval, 600);
}

struct BiasCase {
  const char* line;
  unsigned short sat;
  double bias, rms;
};
TEST(IONEXHeaderRead, SatelliteBiasLinesByPosition) {
  const BiasCase cases[] = {
      {"   G01    -2.500     0.250", 1, -2.5e-9, 0.25e-9},  {"   R24     1.125     0.500", 124, 1.125e-9, 0.5e-9},
      {"   E11     3.000     0.125", 211, 3e-9, 0.125e-9},  {"    07     1.000     2.000", 7, 1e-9, 2e-9},
      {"   C05     1.000     2.000", 0, 1e-9, 2e-9},        {"   G12 123456.5 7", 12, 123456.5e-9, 7e-9},
      {"   G3", 65518, 0, 0},
  };
  for (const auto& c : cases) {
    IONEXHeader hd;
    Read(hd, kVersion + kBiasStart + c.line + "\n" + kEnd, 1);
    ASSERT_EQ(hd.Sat.NRow(), 1);
    EXPECT_EQ(hd.Sat(0), c.sat) << c.line;
    EXPECT_DOUBLE_EQ(hd.SatDCB(0, 0), c.bias) << c.line;
    EXPECT_DOUBLE_EQ(hd.SatDCB(0, 1), c.rms) << c.line;
  }
}

TEST(IONEXHeaderRead, BiasBlockReadByCountNotByLabel) {
  IONEXHeader hd;
  // Three satellite lines counted: a comment among them is read as one; the
  // station lines are dropped and the block's last line is skipped.
  Read(hd,
       kVersion + kBiasStart + Rec("   G05     1.000     0.100", "PRN / BIAS / RMS") +
           Rec("   R10   on PRN / BIAS / RMS", "COMMENT") + Rec("   G06     2.000     0.100", "PRN / BIAS / RMS") +
           Rec("   G  ABCD 10000M001         -1.000     0.100", "STATION / BIAS / RMS") + kBiasEnd + kEnd,
       3, 1);
  ASSERT_EQ(hd.Sat.NRow(), 3);
  EXPECT_EQ(hd.Sat(0), 5);
  EXPECT_EQ(hd.Sat(1), 110);
  EXPECT_EQ(hd.SatDCB(1, 0), 0.0);
  EXPECT_EQ(hd.Sat(2), 6);
}

TEST(IONEXHeaderGetDCB, FirstLineOfASatelliteWins) {
  IONEXHeader hd;
  Read(hd,
       kVersion + kBiasStart + Rec("   G05     1.000     0.100", "PRN / BIAS / RMS") +
           Rec("   G05     9.000     0.100", "PRN / BIAS / RMS") + Rec("   R05    -4.000     0.100", "PRN / BIAS / RMS") +
           kEnd,
       3);
  unsigned short g05 = 5, r05 = 105, g06 = 6;
  EXPECT_DOUBLE_EQ(static_cast<double>(hd.GetDCB(g05)), 1e-9);
  EXPECT_DOUBLE_EQ(static_cast<double>(hd.GetDCB(r05)), -4e-9);
  EXPECT_EQ(hd.GetDCB(g06), 0);
  IONEXHeader empty;
  EXPECT_EQ(empty.GetDCB(g05), 0);
}

TEST(IONEXHeaderRead, UnknownLabelWarnsWithTheTextFromColumn60) {
  auto r = RunInChild([] {
    IONEXHeader hd;
    Read(hd, Rec("", "FOOBAR              ") + std::string(60, ' ') + "\n" + "\n" + Rec("", "X").substr(0, 61) +
                 "\n" + Rec("   900", "INTERVAL") + kBiasStart + kEnd);
    std::cout << hd.interval;
  });
  EXPECT_PROCESS(r, "900",
                 Warning("FOOBAR" + std::string(14, ' ') + " -> UNKNOWN HEADER LABEL") +
                     Warning(" -> UNKNOWN HEADER LABEL") +
                     Warning(" -> UNKNOWN HEADER LABEL") + Warning("X -> UNKNOWN HEADER LABEL"),
                 0);
}

TEST(IONEXHeaderRead, FileTypeMustBeIonosphereMaps) {
  auto r = RunInChild([] {
    IONEXHeader hd;
    Read(hd, Rec("     1.0            IONOSPHERE MAP      GPS", "IONEX VERSION / TYPE") + kBiasStart + kEnd);
  });
  EXPECT_PROCESS(r, "", Error("FILE VERSION IS NOT \"IONOSPHERE MAPS\"!!"), 1);
}

struct EpochCase {
  const char* epoch;
  const char* message;
};
TEST(IONEXHeaderRead, EpochRecordsAreCheckedFieldByField) {
  const EpochCase cases[] = {
      {"    17     1     1     0     0     0", "YEAR not valid"},
      {"  2017    13     1     0     0     0", "MONTH not valid"},
      {"  2017     2    29     0     0     0", "DAY not valid"},
      {"  2017     2    28    60     0     0", "HOUR not valid"},
      {"  2017     2    28     0    60     0", "MINUTE not valid"},
      {"  2017     2    28     0     0    60.0", "SECOND not valid"},
  };
  for (const auto& c : cases) {
    auto r = RunInChild([&] {
      IONEXHeader hd;
      Read(hd, Rec(c.epoch, "EPOCH OF LAST MAP") + kBiasStart + kEnd);
    });
    EXPECT_PROCESS(r, std::string("\n**** ymdhms: Error -> ") + c.message + " ****\n     Exiting class ymdhms ... \n",
                   "", 1);
  }
}

TEST(IONEXHeaderRead, EpochBeyondItsDayIsTheMjdReport) {
  // Hours up to 59 pass the calendar check; the second of day does not.
  auto r = RunInChild([] {
    IONEXHeader hd;
    Read(hd, Rec("  2017     2    28    25     0     0", "EPOCH OF FIRST MAP") + kBiasStart + kEnd);
  });
  EXPECT_PROCESS(r, "\n**** mjd: Error -> SECOND not valid ****\n     Exiting class mjd ... \n", "", 1);
}

struct IncompleteCase {
  std::string text;
  int nSat, nStats;
  std::string reason;
};
TEST(IONEXHeaderRead, IncompleteHeaderEndsTheProgram) {
  const std::string sat = Rec("   G01    -2.500     0.250", "PRN / BIAS / RMS");
  const IncompleteCase cases[] = {
      {kVersion + Rec("   900", "INTERVAL"), 0, 0,
       "the file ends before the line that holds \"DIFFERENTIAL CODE BIASES\""},
      {kVersion + kBiasStart + sat, 2, 0, "the file ends before satellite bias line 2 of 2"},
      {kVersion + kBiasStart + sat, 1, 1, "the file ends before station bias line 1 of 1"},
      {kVersion + kBiasStart + sat + kBiasEnd, 1, 0, "the file ends before the line that holds \"END OF HEADER\""},
      {kVersion + std::string(112, 'x') + "COMMENT\n" + std::string(120, 'y') + "\n" + kBiasStart + kEnd, 0, 0,
       "line 3 is longer than 119 characters"},
  };
  for (const auto& c : cases) {
    auto r = RunInChild([&] {
      IONEXHeader hd;
      Read(hd, c.text, c.nSat, c.nStats);
    });
    EXPECT_PROCESS(r, "", Error("IONEX header is incomplete: " + c.reason + "!!!"), 1);
  }
}

TEST(IONEXHeaderRead, WithoutTheBiasBlockTheLabelLoopRunsIntoTheMaps) {
  auto r = RunInChild([] {
    IONEXHeader hd;
    hd.source = "igsg0010.17i";
    Read(hd, kVersion + kEnd + Rec("     1", "START OF TEC MAP") + Rec("    -2", "EXPONENT"));
    std::cout << hd.exponent;
  });
  EXPECT_PROCESS(r, "",
                 Warning("END OF HEADER -> UNKNOWN HEADER LABEL") +
                     Warning("START OF TEC MAP -> UNKNOWN HEADER LABEL") +
                     Error("IONEX header of [igsg0010.17i] is incomplete: the file ends before the line that holds "
                           "\"DIFFERENTIAL CODE BIASES\"!!!"),
                 1);
}
