#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "IonexText.h"
#include "ProcessRun.h"
#include "Reports.h"

using skylagtest::Ionex;
using skylagtest::IonexText;
using skylagtest::Rec;
using skylagtest::RunInChild;
using skylagtest::TextFile;

namespace {

std::string Data(const char* name) { return std::string(SKYLAG_TEST_DATA) + "/" + name; }

std::string Error(const std::string& message) { return skylagtest::ProgramErrorReport("SkyLag", message); }

long double Tenths(int value) { return value * static_cast<long double>(0.1); }

}  // namespace

// ionex_3x4_3maps.19i: three satellites, two stations, three maps two hours
// apart; file row r at latitude 10 - 10 r, column c at -180 + 120 c.
TEST(IONEXReadFile, PreScanHeaderAndMapsFromOneFile) {
  Ionex f(Data("ionex_3x4_3maps.19i"));
  EXPECT_DOUBLE_EQ(static_cast<double>(f.Bias(1)), -2.5e-9);
  EXPECT_DOUBLE_EQ(static_cast<double>(f.Bias(124)), 1.125e-9);
  EXPECT_DOUBLE_EQ(static_cast<double>(f.Bias(211)), 3e-9);
  // Map 3, file row 2 (latitude -10), column 3: 100 * 3 + 10 * 2 + 3 tenths.
  EXPECT_EQ(f.Delay(14400, -10, 180, ionexns::PROC1), Tenths(323));
  EXPECT_EQ(f.Delay(14400, -10, 180, ionexns::PROC1, 1), Tenths(35));
}

TEST(IONEXReadFile, TheDelayIsTheDataRecordsWithTypeCorrectedForTheCaller) {
  auto r = RunInChild([] {
    Ionex f(Data("ionex_3x4_3maps.19i"));
    long double secd = 3600, beta = -10, la = -180, elev = 90;
    int unit = ionexns::TEC, type = ionexns::PROC2, tecv = 0, rms = 1, wrong = -1;
    std::cout << static_cast<double>(f.ionex.CalcSkyLag(secd, beta, la, elev, unit, type, tecv)) << " "
              << static_cast<double>(f.ionex.CalcSkyLag(secd, beta, la, elev, unit, type, rms)) << " ";
    f.ionex.CalcSkyLag(secd, beta, la, elev, unit, wrong, tecv);
    std::cout << wrong;
  });
  // Half way between maps 1 and 2 at file row 2, column 0: 12 and 22, 1.2 and
  // 2.2 TEC units.
  EXPECT_PROCESS(r, "17 1.7 2",
                 "\n#### SkyLag: Warning -> IONEX DELAY TYPE INCORRECT - USING TYPE 3! ####\n     Continuing SkyLag ... \n\n",
                 0);
}

TEST(IONEXGetDCB, BothFormsOfTheSatelliteNumber) {
  Ionex f(Data("ionex_3x4_3maps.19i"));
  unsigned short r24 = 124;
  short e11 = 211, g02 = 2, minus = -1;
  EXPECT_DOUBLE_EQ(static_cast<double>(f.ionex.GetDCB(r24)), 1.125e-9);
  EXPECT_DOUBLE_EQ(static_cast<double>(f.ionex.GetDCB(e11)), 3e-9);
  EXPECT_EQ(f.ionex.GetDCB(g02), 0);
  EXPECT_EQ(f.ionex.GetDCB(minus), 0);
  // A signed number is taken by its 16 bits: -1 finds satellite 65535, which
  // a line without a system letter and with the digits "0/" gives.
  IonexText g;
  g.nMaps = 1;
  g.biases = Rec("    0/     5.000     0.100", "PRN / BIAS / RMS");
  const TextFile file(g.Text());
  Ionex odd(file.Path());
  unsigned short top = 65535;
  EXPECT_DOUBLE_EQ(static_cast<double>(odd.ionex.GetDCB(minus)), 5e-9);
  EXPECT_DOUBLE_EQ(static_cast<double>(odd.ionex.GetDCB(top)), 5e-9);
}

TEST(IONEXCheckIFile, CountsEveryBiasLabelUpToTheEndOfTheHeader) {
  // A comment that names the label counts as a satellite line, so the bias
  // block is read one line further; "# OF SATELLITES" is not used, and a
  // line after "END OF HEADER" (here after the maps) is not counted.
  Ionex f(Data("ionex_prn_label_in_comment.19i"));
  EXPECT_DOUBLE_EQ(static_cast<double>(f.Bias(1)), -2.5e-9);
  EXPECT_DOUBLE_EQ(static_cast<double>(f.Bias(2)), 1.5e-9);
  EXPECT_EQ(f.Bias(9), 0);
  // The line that the comment's count reaches is read as a satellite line
  // though it does not hold the label itself.
  IonexText g;
  g.nMaps = 1;
  g.biases = Rec("   G01    -2.500     0.250", "PRN / BIAS / RMS") + Rec("   G02     1.500     0.250", "COMMENT");
  const std::string text = skylagtest::InsertBefore(
      g.Text(), "DIFFERENTIAL CODE BIASES",
      Rec("The PRN / BIAS / RMS lines give nanoseconds", "COMMENT") + Rec("     1", "# OF SATELLITES"));
  const TextFile file(text);
  Ionex counted(file.Path());
  EXPECT_DOUBLE_EQ(static_cast<double>(counted.Bias(2)), 1.5e-9);
}

TEST(IONEXReadFile, FileThatCannotBeOpened) {
  const std::string longName = "/nonexistent/" + std::string(300, 'n') + ".19i";
  for (const std::string& name : {std::string("no_such_file.19i"), longName}) {
    auto r = RunInChild([&] { Ionex f(name); });
    EXPECT_PROCESS(r, "", Error("IONEX file can not be opened [" + name + "]!!!"), 1);
  }
}

// The TEC maps are followed by "END OF FILE" where the first RMS map should
// begin.
TEST(IONEXReadFile, ReportsNameTheFile) {
  const std::string name = Data("ionex_3x4_without_rms_maps.19i");
  auto r = RunInChild([&] { Ionex f(name); });
  EXPECT_PROCESS(r, "",
                 Error("IONEX maps of [" + name +
                       "] are incomplete: line 51 holds no \"START OF RMS MAP\", where RMS map 1 of 3 begins!!!"),
                 1);
}
