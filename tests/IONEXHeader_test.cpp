#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>

#include "IonexText.h"
#include "ProcessRun.h"
#include "Reports.h"

using skylagtest::Delay;
using skylagtest::InsertAfter;
using skylagtest::InsertBefore;
using skylagtest::Ionex;
using skylagtest::IonexText;
using skylagtest::Load;
using skylagtest::Rec;
using skylagtest::ReplaceLine;
using skylagtest::RunInChild;
using skylagtest::TextFile;

namespace {

std::string Error(const std::string& message) { return skylagtest::ProgramErrorReport("SkyLag", message); }

std::string Warning(const std::string& message) { return skylagtest::ProgramWarningReport("IONEXHeader", message); }

long double Tenths(int value) { return value * static_cast<long double>(0.1); }

const std::string kVersion = Rec("     1.0            IONOSPHERE MAPS     GPS", "IONEX VERSION / TYPE");
const std::string kBiasStart = Rec("DIFFERENTIAL CODE BIASES", "START OF AUX DATA");
const std::string kBiasEnd = Rec("DIFFERENTIAL CODE BIASES", "END OF AUX DATA");
const std::string kEnd = Rec("", "END OF HEADER");

// A header of the IGS layout on the small grid of IonexText: 13 maps two
// hours apart, latitudes 10 to -10 and longitudes -180 to 180 in steps of
// 10 and 120 degrees, values in tenths.
std::string FullHeader() {
  return kVersion + Rec("tecrms2ionex_2.awk  GRL/UWM             12/06/10 2312UT", "PGM / RUN BY / DATE") +
         Rec("Global ionosphere maps for day 95, 2019", "DESCRIPTION") +
         Rec("  2019     4     5     0     0     0", "EPOCH OF FIRST MAP") +
         Rec("  2019     4     6     0     0     0", "EPOCH OF LAST MAP") + Rec("  7200", "INTERVAL") +
         Rec("    13", "# OF MAPS IN FILE") + Rec("  COSZ", "MAPPING FUNCTION") + Rec("    10.5", "ELEVATION CUTOFF") +
         Rec("Combined TEC calculated as weighted mean of input TEC values", "OBSERVABLES USED") +
         Rec("   321", "# OF STATIONS") + Rec("    32", "# OF SATELLITES") + Rec("  6371.0", "BASE RADIUS") +
         Rec("     2", "MAP DIMENSION") + Rec("   450.0 450.0   0.0", "HGT1 / HGT2 / DHGT") +
         Rec("    10.0 -10.0 -10.0", "LAT1 / LAT2 / DLAT") + Rec("  -180.0 180.0 120.0", "LON1 / LON2 / DLON") +
         Rec("    -1", "EXPONENT") + Rec("TEC values in  0.1 TECUs; 9999 if no value available", "COMMENT") +
         kBiasStart + Rec("   G01    -2.500     0.250", "PRN / BIAS / RMS") +
         Rec("   R24     1.125     0.500", "PRN / BIAS / RMS") +
         Rec("   G  ABCD 10000M001         -1.000     0.100", "STATION / BIAS / RMS") + kBiasEnd + kEnd;
}

// The header alone from a stream: no satellite line is read without the
// facade's count.
void Read(IONEXHeader& hd, const std::string& text) {
  std::istringstream in(text);
  in >> hd;
}

}  // namespace

TEST(IONEXHeaderRead, AFullHeaderSetsTheMapsAndTheBiases) {
  IonexText maps;
  maps.nMaps = 13;
  const TextFile file(FullHeader() + maps.Maps());
  // Every record of the layout is known: nothing is reported.
  auto r = RunInChild([&] { Ionex f(file.Path()); });
  EXPECT_PROCESS(r, "", "", 0);
  Ionex f(file.Path());
  // Latitude 0, longitude 60 is file row 1, column 2: half way between the
  // first two maps, and the thirteenth map at the end of the day.
  EXPECT_NEAR(f.Delay(3600, 0, 60), (Tenths(112) + Tenths(212)) / 2, 1e-13);
  EXPECT_EQ(f.Delay(86400, 0, 60, ionexns::PROC1), Tenths(1312));
  EXPECT_DOUBLE_EQ(static_cast<double>(f.Bias(1)), -2.5e-9);
  EXPECT_DOUBLE_EQ(static_cast<double>(f.Bias(124)), 1.125e-9);
}

TEST(IONEXHeaderRead, LeavesTheStreamAtTheFirstLineOfTheMaps) {
  IONEXHeader hd;
  std::istringstream in(FullHeader() + Rec("     1", "START OF TEC MAP"));
  in >> hd;
  std::string next;
  std::getline(in, next);
  EXPECT_EQ(next, Rec("     1", "START OF TEC MAP").substr(0, 76));
}

TEST(IONEXHeaderRead, DefaultsWithoutTheRecords) {
  const IonexText g;
  // Without "EXPONENT" the values are tenths.
  {
    IONEXHeader hd;
    IONEXData data(hd);
    Load(hd, data, ReplaceLine(g.Text(), "EXPONENT", ""));
    EXPECT_EQ(Delay(data, 0, 10, -180), Tenths(100));
  }
  // Without "# OF MAPS IN FILE" the count is 0: no map to read, and the
  // maps are refused.
  auto r = RunInChild([&] {
    IONEXHeader hd;
    IONEXData data(hd);
    Load(hd, data, ReplaceLine(g.Text(), "# OF MAPS IN FILE", ""));
  });
  EXPECT_PROCESS(r, "", Error("IONEX file holds no maps: \"# OF MAPS IN FILE\" is 0 or missing!!!"), 1);
  // Nothing is reset: a second header keeps what it does not set.
  IONEXHeader hd;
  IONEXData data(hd);
  Read(hd, Rec("   900", "INTERVAL") + kBiasStart + kEnd);
  IonexText quarter;
  quarter.interval = 900;
  Load(hd, data, ReplaceLine(quarter.Text(), "INTERVAL", ""));
  EXPECT_NEAR(Delay(data, 450, 10, -180), (Tenths(100) + Tenths(200)) / 2, 1e-13);
}

TEST(IONEXHeaderRead, FieldsShorterThanTheirColumnsAndLenientNumbers) {
  // A number runs only as far as its field and as far as it is a number; a
  // field with no number reads 0: the grid of IonexText, values in whole
  // TEC units.
  const IonexText g;
  std::string text = ReplaceLine(g.Text(), "LAT1 / LAT2 / DLAT", Rec("   10.0x-10.0 -10.0", "LAT1 / LAT2 / DLAT"));
  text = ReplaceLine(text, "LON1 / LON2 / DLON", Rec("  -180.0180.0 120.0", "LON1 / LON2 / DLON"));
  text = ReplaceLine(text, "EXPONENT", Rec("x", "EXPONENT"));
  IONEXHeader hd;
  IONEXData data(hd);
  Load(hd, data, text);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(Delay(data, 0, 10 - 10 * r, -180 + 120 * c), g.tec(0, r, c), 1e-9) << r << " " << c;
}

TEST(IONEXHeaderRead, LabelsAreFoundAnywhereInTheLine) {
  // The first label of the table found in a line decides: comments that
  // quote a label set its field again. The file holds two maps of each
  // kind; its count record says three, the comment after it two.
  IonexText g;
  g.nMaps = 2;
  std::string text = ReplaceLine(g.Text(), "# OF MAPS IN FILE", Rec("     3", "# OF MAPS IN FILE"));
  text = InsertAfter(text, "INTERVAL", Rec("  3600 s is the INTERVAL of the source maps", "COMMENT"));
  text = InsertAfter(text, "EXPONENT", Rec("  the EXPONENT is -2", "COMMENT"));  // begins with a word: 0
  text = InsertAfter(text, "# OF MAPS IN FILE", Rec("     2 maps: DESCRIPTION of the # OF MAPS IN FILE", "COMMENT"));
  IONEXHeader hd;
  IONEXData data(hd);
  Load(hd, data, text);
  // Maps an hour apart, values in whole units; two maps of each kind.
  EXPECT_NEAR(Delay(data, 3600, 10, -180), g.tec(1, 0, 0), 1e-12);
  EXPECT_NEAR(Delay(data, 0, 10, -180, 90, ionexns::TEC, ionexns::PROC2, 1), g.rms(0, 0, 0), 1e-12);
  // A comment that names the bias block ends the label loop at once: the
  // lines after it are the bias block, and "EXPONENT 0" is not taken.
  IonexText whole;
  whole.exponent = 0;
  IONEXHeader h2;
  IONEXData d2(h2);
  Load(h2, d2, InsertBefore(whole.Text(), "EXPONENT", Rec("no DIFFERENTIAL CODE BIASES in this file", "COMMENT")));
  EXPECT_EQ(Delay(d2, 0, 10, -180, 90, ionexns::TEC, ionexns::PROC1), Tenths(whole.tec(0, 0, 0)));
}

struct BiasCase {
  const char* line;
  unsigned short sat;
  double bias;
};
TEST(IONEXHeaderRead, SatelliteBiasLinesByPosition) {
  // System letter in column 3 (none for GPS, other than G, R and E for
  // satellite 0), two digits, the bias in nanoseconds from column 6 on.
  const BiasCase cases[] = {
      {"   G01    -2.500     0.250", 1, -2.5e-9}, {"   R24     1.125     0.500", 124, 1.125e-9},
      {"   E11     3.000     0.125", 211, 3e-9},  {"    07     1.000     2.000", 7, 1e-9},
      {"   C05     1.500     2.000", 0, 1.5e-9},  {"   G12 123456.5 7", 12, 123456.5e-9},
  };
  IonexText g;
  g.nMaps = 1;
  for (const auto& c : cases) g.biases += Rec(c.line, "PRN / BIAS / RMS");
  const TextFile file(g.Text());
  Ionex f(file.Path());
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(static_cast<double>(f.Bias(c.sat)), c.bias) << c.line;
}

TEST(IONEXHeaderRead, BiasBlockReadByCountNotByLabel) {
  // Two lines hold the label, so the first two lines of the block are read:
  // the comment among them is read as a satellite line, and the labelled
  // line after it is not.
  IonexText g;
  g.nMaps = 1;
  g.biases = Rec("   G05     1.000     0.100", "PRN / BIAS / RMS") + Rec("   R10     4.000", "COMMENT") +
             Rec("   G06     2.000     0.100", "PRN / BIAS / RMS") + kBiasEnd;
  const TextFile file(g.Text());
  Ionex f(file.Path());
  EXPECT_DOUBLE_EQ(static_cast<double>(f.Bias(5)), 1e-9);
  EXPECT_DOUBLE_EQ(static_cast<double>(f.Bias(110)), 4e-9);
  EXPECT_EQ(f.Bias(6), 0);
}

TEST(IONEXHeaderGetDCB, FirstLineOfASatelliteWins) {
  IonexText g;
  g.nMaps = 1;
  g.biases = Rec("   G05     1.000     0.100", "PRN / BIAS / RMS") + Rec("   G05     9.000     0.100", "PRN / BIAS / RMS") +
             Rec("   R05    -4.000     0.100", "PRN / BIAS / RMS");
  const TextFile file(g.Text());
  Ionex f(file.Path());
  EXPECT_DOUBLE_EQ(static_cast<double>(f.Bias(5)), 1e-9);
  EXPECT_DOUBLE_EQ(static_cast<double>(f.Bias(105)), -4e-9);
  EXPECT_EQ(f.Bias(6), 0);
  // Before any file is read no satellite is known.
  IONEXHeader empty;
  IONEXData none(empty);
  IONEX unread(empty, none);
  unsigned short g05 = 5;
  EXPECT_EQ(unread.GetDCB(g05), 0);
}

TEST(IONEXHeaderRead, UnknownLabelWarnsWithTheTextFromColumn60) {
  // The records after the unknown lines are still taken: maps two hours
  // apart, 10 and 20 TEC units at latitude 10, longitude -180.
  const IonexText g;
  const std::string text =
      InsertAfter(g.Text(), "IONEX VERSION / TYPE",
                  Rec("", "FOOBAR              ") + std::string(60, ' ') + "\n" + "\n" + Rec("", "X").substr(0, 61) + "\n");
  auto r = RunInChild([&] {
    IONEXHeader hd;
    IONEXData data(hd);
    Load(hd, data, text);
    std::cout << static_cast<double>(Delay(data, 3600, 10, -180));
  });
  EXPECT_PROCESS(r, "15",
                 Warning("FOOBAR" + std::string(14, ' ') + " -> UNKNOWN HEADER LABEL") +
                     Warning(" -> UNKNOWN HEADER LABEL") + Warning(" -> UNKNOWN HEADER LABEL") +
                     Warning("X -> UNKNOWN HEADER LABEL"),
                 0);
}

TEST(IONEXHeaderRead, FileTypeMustBeIonosphereMaps) {
  // The type is the 19 characters from column 20.
  struct TypeCase {
    int column;
    const char* type;
    bool accepted;
  };
  const TypeCase cases[] = {
      {20, "IONOSPHERE MAPS     GPS", true},
      {24, "IONOSPHERE MAPS", true},
      {25, "IONOSPHERE MAPS", false},
      {20, "IONOSPHERE MAP      GPS", false},
  };
  for (const auto& c : cases) {
    const std::string line = "     1.0" + std::string(c.column - 8, ' ') + c.type;
    auto r = RunInChild([&] {
      IONEXHeader hd;
      Read(hd, Rec(line, "IONEX VERSION / TYPE") + kBiasStart + kEnd);
    });
    SCOPED_TRACE(line);
    if (c.accepted)
      EXPECT_PROCESS(r, "", "", 0);
    else
      EXPECT_PROCESS(r, "", Error("FILE VERSION IS NOT \"IONOSPHERE MAPS\"!!"), 1);
  }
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
  std::string reason;
};
TEST(IONEXHeaderRead, IncompleteHeaderEndsTheProgram) {
  // The bias lines are counted in the whole file, comments that name the
  // labels included, however few lines follow.
  const std::string sat = Rec("   G01    -2.500     0.250", "PRN / BIAS / RMS");
  const std::string station = Rec("   G  ABCD 10000M001         -1.000     0.100", "STATION / BIAS / RMS");
  const IncompleteCase cases[] = {
      {kVersion + Rec("   900", "INTERVAL"), "the file ends before the line that holds \"END OF HEADER\""},
      {kVersion + Rec("The PRN / BIAS / RMS lines give nanoseconds", "COMMENT") + kBiasStart + sat,
       "the file ends before satellite bias line 2 of 2"},
      {kVersion + Rec("The STATION / BIAS / RMS lines give nanoseconds", "COMMENT") + kBiasStart + sat,
       "the file ends before station bias line 1 of 1"},
      // Two satellites and four stations: the count named is the stations'.
      {kVersion + Rec("STATION / BIAS / RMS: receiver biases", "COMMENT") +
           Rec("STATION / BIAS / RMS: in nanoseconds", "COMMENT") + kBiasStart + sat + sat + station + station,
       "the file ends before station bias line 3 of 4"},
      {kVersion + kBiasStart + sat + kBiasEnd, "the file ends before the line that holds \"END OF HEADER\""},
      {kVersion + std::string(112, 'x') + "COMMENT\n" + std::string(120, 'y') + "\n" + kBiasStart + kEnd,
       "line 3 is longer than 119 characters"},
  };
  for (const auto& c : cases) {
    const TextFile file(c.text);
    auto r = RunInChild([&] { Ionex f(file.Path()); });
    EXPECT_PROCESS(r, "", Error("IONEX header of [" + file.Path() + "] is incomplete: " + c.reason + "!!!"), 1);
  }
  // A stream of unknown origin is not named.
  auto r = RunInChild([&] {
    IONEXHeader hd;
    Read(hd, cases[0].text);
  });
  EXPECT_PROCESS(r, "", Error("IONEX header is incomplete: " + cases[0].reason + "!!!"), 1);
}

// A count, interval or exponent beyond int is no number of the file: held at
// the edge, or wrapped round (4294967298 maps as 2, an INTERVAL of
// 4294974496 s as 7200), it would read as one that looks plausible.
TEST(IONEXHeaderRead, IntegerBeyondIntIsRefused) {
  struct BeyondCase {
    const char* value;
    const char* label;
    std::string why;  // empty: the number beyond int
  };
  const BeyondCase cases[] = {
      {"4294967298", "# OF MAPS IN FILE", ""},
      {"4294974496", "INTERVAL", ""},
      {"2147483648", "INTERVAL", ""},
      {"-2147483649", "EXPONENT", ""},
      {"99999999999999999999", "MAP DIMENSION", ""},
      // The edge of int is read as it stands.
      {"-2147483648", "EXPONENT", "IONEX maps cannot be scaled: EXPONENT -2147483648 is out of range"},
  };
  IonexText g;
  g.nMaps = 2;
  for (const BeyondCase& c : cases) {
    SCOPED_TRACE(std::string(c.label) + " " + c.value);
    // The maps' header has no MAP DIMENSION line: it is added.
    const std::string text = g.Text().find(c.label) != std::string::npos
                                 ? ReplaceLine(g.Text(), c.label, Rec(c.value, c.label))
                                 : InsertBefore(g.Text(), "EXPONENT", Rec(c.value, c.label));
    auto r = RunInChild([&] {
      IONEXHeader hd;
      IONEXData data(hd);
      Load(hd, data, text);
    });
    const auto before = text.begin() + static_cast<long>(text.find(c.label));
    const std::string line = std::to_string(std::count(text.begin(), before, '\n') + 1);
    const std::string beyond = "IONEX header is not usable: line " + line + " (\"" + c.label +
                               "\") holds a number beyond the range of int";
    EXPECT_PROCESS(r, "", Error((c.why.empty() ? beyond : c.why) + "!!!"), 1);
  }
}

TEST(IONEXHeaderRead, WithoutABiasBlockTheHeaderEndsAtItsLastLine) {
  // Model products and regional maps have no bias block: the header ends at
  // "END OF HEADER", every bias is 0. A comment or a description that quotes
  // that label is still one, or the records after it would be lost.
  const IonexText g;
  const std::string noBlock =
      InsertAfter(ReplaceLine(g.Text(), "DIFFERENTIAL CODE BIASES", ""), "IONEX VERSION / TYPE",
                  Rec("maps follow the END OF HEADER line", "COMMENT"));
  const std::string described = InsertAfter(ReplaceLine(g.Text(), "DIFFERENTIAL CODE BIASES", ""),
                                            "IONEX VERSION / TYPE",
                                            Rec("Regional maps; no bias block before END OF HEADER", "DESCRIPTION"));
  // A block labelled in mixed case is no bias block: its lines are unknown.
  const std::string mixedCase = ReplaceLine(g.Text(), "DIFFERENTIAL CODE BIASES",
                                            Rec("Differential code biases [P1-P2]", "START OF AUX DATA") +
                                                Rec("   G01    -2.500     0.250", "PRN / BIAS / RMS") +
                                                Rec("Differential code biases [P1-P2]", "END OF AUX DATA"));
  const auto unknown = [](const std::string& label) { return Warning(label + " -> UNKNOWN HEADER LABEL"); };
  struct NoBlockCase {
    const std::string& text;
    std::string warnings;
  };
  const NoBlockCase cases[] = {
      {noBlock, ""},
      {described, ""},
      {mixedCase, unknown("START OF AUX DATA") + unknown("PRN / BIAS / RMS") + unknown("END OF AUX DATA")},
  };
  for (const auto& c : cases) {
    const TextFile file(c.text);
    auto r = RunInChild([&] {
      Ionex f(file.Path());
      std::cout << static_cast<double>(f.Delay(3600, 0, -60)) << " " << static_cast<double>(f.Bias(1));
    });
    // Half way between the first two maps at file row 1, column 1.
    EXPECT_PROCESS(r, "16.1 0", c.warnings, 0);
  }
}
