#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "ProcessRun.h"
#include "Reports.h"

// The tests read the records' fields directly.
#define private public
#include "GNSS/IONEX.h"
#undef private

using skylagtest::RunInChild;

namespace {

std::string Data(const char* name) { return std::string(SKYLAG_TEST_DATA) + "/" + name; }

std::string Error(const std::string& message) { return skylagtest::ProgramErrorReport("SkyLag", message); }

struct Ionex {
  IONEXHeader header;
  IONEXData data{header};
  IONEX ionex{header, data};
  explicit Ionex(const std::string& file) {
    ionex.SetFile(file.c_str());
    ionex.ReadFile();
  }
};

}  // namespace

TEST(IONEXReadFile, PreScanHeaderAndMapsFromOneFile) {
  Ionex f(Data("ionex_3x4_3maps.19i"));
  EXPECT_EQ(f.header.nSat, 3);
  EXPECT_EQ(f.header.nStats, 2);
  EXPECT_EQ(f.header.nMaps, 3);
  EXPECT_EQ(f.header.source, Data("ionex_3x4_3maps.19i"));
  EXPECT_EQ(f.data.EPH(2).GetSecond(), 14400);
  // Map 3, file row 2 (latitude -10), column 3: 100 * 3 + 10 * 2 + 3 tenths.
  EXPECT_EQ(f.data.TECVAL(2, 0, 0, 3), 323 * static_cast<long double>(0.1));
  EXPECT_EQ(f.data.TECRMS(2, 0, 0, 3), 35 * static_cast<long double>(0.1));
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
  short e11 = 211, minus = -1, g02 = 2;
  EXPECT_DOUBLE_EQ(static_cast<double>(f.ionex.GetDCB(r24)), 1.125e-9);
  EXPECT_DOUBLE_EQ(static_cast<double>(f.ionex.GetDCB(e11)), 3e-9);
  EXPECT_EQ(f.ionex.sattmp, 211);
  EXPECT_EQ(f.ionex.GetDCB(g02), 0);
  EXPECT_EQ(f.ionex.GetDCB(minus), 0);
  EXPECT_EQ(f.ionex.sattmp, 65535);
}

TEST(IONEXCheckIFile, CountsEveryBiasLabelUpToTheEndOfTheHeader) {
  Ionex f(Data("ionex_prn_label_in_comment.19i"));
  // The comment counts as a satellite line; "# OF SATELLITES" is not used,
  // and the line after "END OF HEADER" is not counted. The bias block is
  // read one line further: the station line is taken as the third
  // satellite line.
  EXPECT_EQ(f.header.nSat, 3);
  EXPECT_EQ(f.header.nStats, 1);
  ASSERT_EQ(f.header.Sat.NRow(), 3);
  EXPECT_EQ(f.header.Sat(1), 2);
  EXPECT_EQ(f.header.SatDCB(2, 0), 0.0);
  unsigned short g09 = 9;
  EXPECT_EQ(f.ionex.GetDCB(g09), 0);
}

TEST(IONEXReadFile, FileThatCannotBeOpened) {
  const std::string longName = "/nonexistent/" + std::string(300, 'n') + ".19i";
  for (const std::string& name : {std::string("no_such_file.19i"), longName}) {
    auto r = RunInChild([&] { Ionex f(name); });
    EXPECT_PROCESS(r, "", Error("IONEX file can not be opened [" + name + "]!!!"), 1);
  }
}

TEST(IONEXReadFile, ReportsNameTheFile) {
  const std::string name = Data("ionex_3x4_without_rms_maps.19i");
  auto r = RunInChild([&] { Ionex f(name); });
  EXPECT_PROCESS(r, "", Error("IONEX maps of [" + name + "] are incomplete: the file ends in RMS map 1 of 3!!!"), 1);
}
