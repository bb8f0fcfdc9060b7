// End-to-end tests of the settings header and the delay table on both roads:
// the Klobuchar coefficients of a navigation header and IONEX maps.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "IonexText.h"
#include "ProcessRun.h"
#include "SkyLagRun.h"

using namespace skylagrun;

namespace {

const std::string kExample = std::string(SKYLAG_TEST_DATA) + "/skylag_example";
const std::string kNav = "skylag_example/brdc0010.17n";
// TEC in these maps is 20 TECU + 0.2 TECU per degree of latitude, the same at
// every longitude and time; the RMS is 1 TECU.
const std::string kGrad = "skylag_grad0010.17i";
// The time columns of a row at 2017-01-01 00:00:00.
const std::string kMidnight = " 2017.0000000    57754     0.0";

Settings NavSettings() {
  Settings s;
  s.file = kNav;
  return s;
}

Settings IonexSettings() {
  Settings s;
  s.file = kGrad;
  s.ionex = true;
  s.model = "IONEX GIM file [PROGRAM DEFINED]";
  return s;
}

// The delays of kNav through the day: the night value of the model before
// 09:00 and after 18:00 local time, 4.499 m at 13:00 local time.
const char* const kDayRows[] = {
    " 2017.0000000    57754     0.0          1.500\n", " 2017.0001142    57754  3600.0          1.500\n",
    " 2017.0002283    57754  7199.9          1.500\n", " 2017.0003425    57754 10799.9          1.500\n",
    " 2017.0004566    57754 14399.8          1.500\n", " 2017.0005708    57754 17999.8          1.500\n",
    " 2017.0006849    57754 21599.8          1.500\n", " 2017.0007991    57754 25199.7          1.500\n",
    " 2017.0009132    57754 28799.7          1.500\n", " 2017.0010274    57754 32399.6          2.442\n",
    " 2017.0011415    57754 35999.6          3.265\n", " 2017.0012557    57754 39599.5          3.926\n",
    " 2017.0013698    57754 43199.5          4.352\n", " 2017.0014840    57754 46799.5          4.499\n",
    " 2017.0015982    57754 50399.4          4.352\n", " 2017.0017123    57754 53999.4          3.926\n",
    " 2017.0018265    57754 57599.3          3.266\n", " 2017.0019406    57754 61199.3          2.443\n",
    " 2017.0020548    57754 64799.2          1.500\n", " 2017.0021689    57754 68399.2          1.500\n",
    " 2017.0022831    57754 71999.2          1.500\n", " 2017.0023972    57754 75599.1          1.500\n",
    " 2017.0025114    57754 79199.1          1.500\n", " 2017.0026255    57754 82799.0          1.500\n",
    " 2017.0027397    57754 86399.0          1.500\n",
};

// The seconds of day of a stepped table's rows as the program adds them up,
// in this platform's long double. Where it is wider than the x87 format, a
// sum can land on the other side of a tie of the printed decimal or of the
// end (a 25th row at 86399.0 for -#23): that is the arithmetic, not a fault.
std::vector<long double> StepSeconds(long double start, long double end, int delays) {
  std::vector<long double> seconds;
  const long double step = (end - start) / (static_cast<long double>(delays) + 1);
  for (long double s = start; !(s > end); s = s + step) seconds.push_back(s);
  return seconds;
}

// A row with its MJD second written as the table writes it.
std::string WithSecond(std::string row, long double second) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(1) << std::setw(8) << second;
  return row.replace(22, 8, text.str());
}

// The rows of kNav through the day for -#23 (24 on x86-64).
std::string DayRows() {
  const std::vector<long double> seconds = StepSeconds(0, 86399, 23);
  std::string rows;
  for (size_t k = 0; k < seconds.size(); k++) rows += WithSecond(kDayRows[k], seconds[k]);
  return rows;
}

// The run with standard error joined to standard output (2>&1), into one
// file and into one pipe: `out` is all that either stream held, in order.
void ExpectJoinedStreams(const std::vector<std::string>& args, const std::string& workDir, const std::string& out,
                         int status) {
  for (const skylagtest::Joined into : {skylagtest::Joined::File, skylagtest::Joined::Pipe}) {
    SCOPED_TRACE(into == skylagtest::Joined::File ? "one file" : "one pipe");
    EXPECT_PROCESS(skylagtest::RunProgramJoined(SKYLAG_BINARY, args, into, {workDir, "skylag", {}}), out, "", status);
  }
}

}  // namespace

TEST(SkyLagTable, HeaderOfTheDefaultRunByteForByte) {
  const std::string expected =
      "#PROGRAM: SkyLag\n"
      "#         Calculation of GNSS observation delay due to ionosphere\n"
      "#\n"
      "#DATA:\n"
      "#Input file:          brdc0010.17n\n"
      "#Ionosphere model:    Klobuchar GIM file [PROGRAM DEFINED]\n"
      "#Geodetic position:   fi:           46   la:           15  [DEFAULT VALUES]\n"
      "#Satellite position:  el:           90   az:            0  [DEFAULT VALUES]\n"
      "#Reference date:      2017-01-01 00:00:00.0\n"
      "#Start date:          2017-01-01 00:00:00.0  [DEFAULT VALUES]\n"
      "#End date:            2017-01-01 00:00:00.0  [DEFAULT VALUES]\n"
      "#Number of delays:    0\n"
      "#Verbose mode:        NO\n"
      "# Time [YDEC]       Time [MJD]    SKY LAG [m]\n"
      "#--------------------------------------------\n"
      " 2017.0000000    57754     0.0          1.500\n"
      "#--------------------------------------------\n";
  EXPECT_PROCESS(SkyLag({"-ibrdc0010.17n"}, kExample), expected, "", 0);
}

TEST(SkyLagTable, DelaysPerDayStepThroughTheReferenceDay) {
  Settings s = NavSettings();
  s.end = " 2017-01-01 23:59:59.0  [DEFAULT VALUES]";
  // 23 delays: on x86-64 24 rows, the accumulated 25th time lies past
  // 23:59:59.
  s.delays = "23";
  EXPECT_PROCESS(SkyLag({"-i" + kNav, "-#23"}), Table(s, DayRows()), "", 0);
  s.delays = "1";
  EXPECT_PROCESS(SkyLag({"-i" + kNav, "-#1"}),
                 Table(s, " 2017.0000000    57754     0.0          1.500\n"
                          " 2017.0013698    57754 43199.5          4.352\n"
                          " 2017.0027397    57754 86399.0          1.500\n"),
                 "", 0);
  // A time of day in the reference date leaves the start at 00:00:00: the
  // rows are the day's, a third of the day apart.
  s.reference = " 2017-01-01 12:30:00.0";
  s.delays = "2";
  const std::vector<long double> seconds = StepSeconds(0, 86399, 2);
  std::string rows;
  for (size_t k = 0; k < seconds.size(); k++) rows += WithSecond(kDayRows[8 * k], seconds[k]);
  EXPECT_PROCESS(SkyLag({"-i" + kNav, "-d2017-01-01-12:30:00", "-#2"}), Table(s, rows), "", 0);
  // Its seconds too: the start is 00:00:00.0 in the header and the rows.
  s.reference = " 2017-01-01 12:30:45.0";
  EXPECT_PROCESS(SkyLag({"-i" + kNav, "-d2017-01-01-12:30:45", "-#2"}), Table(s, rows), "", 0);
}

TEST(SkyLagTable, StartAndEndChooseTheSpan) {
  Settings s = NavSettings();
  s.start = " 2017-01-01 10:00:00.0  [MANUALY SET]";
  s.end = " 2017-01-01 16:00:00.0  [MANUALY SET]";
  s.delays = "2";
  EXPECT_PROCESS(SkyLag({"-i" + kNav, "-s2017-01-01-10:00:00", "-z2017-01-01-16:00:00", "-#2"}),
                 Table(s, " 2017.0011416    57754 36000.0          3.265\n"
                          " 2017.0013699    57754 43200.0          4.352\n"
                          " 2017.0015982    57754 50400.0          4.352\n"
                          " 2017.0018265    57754 57600.0          3.265\n"),
                 "", 0);
  // Without -# one row at the start epoch; without -z too, the end is the
  // start, so that row is there whatever time the start gives.
  s.delays = "0";
  const std::string row = " 2017.0011416    57754 36000.0          3.265\n";
  EXPECT_PROCESS(SkyLag({"-i" + kNav, "-s2017-01-01-10:00:00", "-z2017-01-01-16:00:00"}), Table(s, row), "", 0);
  s.end = " 2017-01-01 10:00:00.0  [DEFAULT VALUES]";
  EXPECT_PROCESS(SkyLag({"-i" + kNav, "-s2017-01-01-10:00:00"}), Table(s, row), "", 0);
  EXPECT_PROCESS(SkyLag({"-i" + kNav, "-s2017-01-01-10:00:00", "-#0"}), Table(s, row), "", 0);
  // On another day than the file's the end is still the start, day and time.
  s.start = " 2017-01-05 10:00:00.0  [MANUALY SET]";
  s.end = " 2017-01-05 10:00:00.0  [DEFAULT VALUES]";
  EXPECT_PROCESS(SkyLag({"-i" + kNav, "-s2017-01-05-10:00:00"}),
                 Table(s, " 2017.0121005    57758 36000.0          3.265\n"), "", 0);
  // With a number of delays the end stays at the end of the reference day.
  s.start = " 2017-01-01 10:00:00.0  [MANUALY SET]";
  s.end = " 2017-01-01 23:59:59.0  [DEFAULT VALUES]";
  s.delays = "2";
  const char* const toTheEnd[] = {
      " 2017.0011416    57754 36000.0          3.265\n", " 2017.0016743    57754 52799.7          4.097\n",
      " 2017.0022070    57754 69599.3          1.500\n", " 2017.0027397    57754 86399.0          1.500\n"};
  const std::vector<long double> seconds = StepSeconds(36000, 86399, 2);
  std::string rows;
  for (size_t k = 0; k < seconds.size(); k++) rows += WithSecond(toTheEnd[k], seconds[k]);
  EXPECT_PROCESS(SkyLag({"-i" + kNav, "-s2017-01-01-10:00:00", "-#2"}), Table(s, rows), "", 0);
}

TEST(SkyLagTable, StartAtTheEndOfTheDayKeepsTheMjdOfEachRow) {
  // 24:00:00 is second 0 of the next MJD day, and the MJD seconds of the later
  // rows count on from there, as their decimal years do.
  Settings s = NavSettings();
  s.start = " 2017-01-01 24:00:00.0  [MANUALY SET]";
  s.end = " 2017-01-01 30:00:00.0  [MANUALY SET]";
  s.delays = "2";
  EXPECT_PROCESS(SkyLag({"-i" + kNav, "-s2017-01-01-24:00:00", "-z2017-01-01-30:00:00", "-#2"}),
                 Table(s, " 2017.0027397    57755     0.0          1.500\n"
                          " 2017.0029680    57755  7200.0          1.500\n"
                          " 2017.0031963    57755 14400.0          1.500\n"
                          " 2017.0034247    57755 21600.0          1.500\n"),
                 "", 0);
}

TEST(SkyLagTable, StartAfterEndGivesNoRows) {
  Settings s = NavSettings();
  s.start = " 2017-01-01 12:00:00.0  [MANUALY SET]";
  s.end = " 2017-01-01 06:00:00.0  [MANUALY SET]";
  s.delays = "5";
  EXPECT_PROCESS(SkyLag({"-i" + kNav, "-s2017-01-01-12:00:00", "-z2017-01-01-06:00:00", "-#5"}), Table(s, ""), "", 0);
}

TEST(SkyLagTable, FixedTimeGivesOneRowWhateverTheSpan) {
  Settings s = NavSettings();
  s.start = " 2017-01-01 06:00:00.0  [MANUALY SET]";
  s.end = " 2017-01-01 18:00:00.0  [MANUALY SET]";
  s.delays = "4";
  // The fixed time follows the date lines, so it prints with one decimal.
  s.fixedTime = "46800.0";
  EXPECT_PROCESS(SkyLag({"-i" + kNav, "-t13:00:00", "-s2017-01-01-06:00:00", "-z2017-01-01-18:00:00", "-#4"}),
                 Table(s, " 2017.0014840    57754 46800.0          4.499\n"), "", 0);
  // The time is of the reference day, even where -s names another day.
  s.start = " 2017-01-05 06:00:00.0  [MANUALY SET]";
  s.end = " 2017-01-05 06:00:00.0  [DEFAULT VALUES]";
  s.delays = "0";
  EXPECT_PROCESS(SkyLag({"-i" + kNav, "-t13:00:00", "-s2017-01-05-06:00:00"}),
                 Table(s, " 2017.0014840    57754 46800.0          4.499\n"), "", 0);
  // 24:00:00 is second 0 of the next day.
  s = NavSettings();
  s.fixedTime = "86400.0";
  EXPECT_PROCESS(SkyLag({"-i" + kNav, "-t24:00:00"}), Table(s, " 2017.0027397    57755     0.0          1.500\n"), "",
                 0);
}

TEST(SkyLagTable, FixedTimeBeyondTheDayEndsAfterTheOpeningSeparator) {
  Settings s = NavSettings();
  s.fixedTime = "90000.0";
  EXPECT_PROCESS(SkyLag({"-i" + kNav, "-t25:00:00"}),
                 Header(s) + Separator(false) + ClassError("mjd", "SECOND not valid"), "", 1);
  s.fixedTime = "-3600.0";
  EXPECT_PROCESS(SkyLag({"-i" + kNav, "-t-1:00:00"}),
                 Header(s) + Separator(false) + ClassError("mjd", "SECOND not valid"), "", 1);
}

TEST(SkyLagTable, NoHeaderLeavesTheRowsAlone) {
  EXPECT_PROCESS(SkyLag({"-c", "-i" + kNav, "-#1"}),
                 " 2017.0000000    57754     0.0          1.500\n"
                 " 2017.0013698    57754 43199.5          4.352\n"
                 " 2017.0027397    57754 86399.0          1.500\n",
                 "", 0);
  EXPECT_PROCESS(SkyLag({"-c", "-i" + kGrad}), " 2017.0000000    57754     0.0          4.735       0.162\n", "", 0);
  // With -c a table without rows is empty.
  EXPECT_PROCESS(SkyLag({"-c", "-i" + kNav, "-s2017-01-01-12:00:00", "-z2017-01-01-06:00:00"}), "", "", 0);
}

TEST(SkyLagTable, IonexRowsCarryTheRmsColumn) {
  // The IONEX model takes the geocentric latitude on GRS80: 45.80767 degrees
  // for 46 gives 29.162 TECU, where 46 itself would give 29.200.
  Settings s = IonexSettings();
  EXPECT_PROCESS(SkyLag({"-i" + kGrad}), Table(s, " 2017.0000000    57754     0.0          4.735       0.162\n"), "", 0);
  // TEC units in both columns, under the same titles.
  EXPECT_PROCESS(SkyLag({"-i" + kGrad, "-ut"}), Table(s, " 2017.0000000    57754     0.0         29.162       1.000\n"),
                 "", 0);
  // -ux keeps metres; -p1 takes the nearest node, the row at 45 degrees.
  EXPECT_PROCESS(SkyLag({"-i" + kGrad, "-ux"}), Table(s, " 2017.0000000    57754     0.0          4.735       0.162\n"),
                 "", 0);
  // Either case: -uM, after -ut, gives metres again.
  EXPECT_PROCESS(SkyLag({"-i" + kGrad, "-ut", "-uM"}),
                 Table(s, " 2017.0000000    57754     0.0          4.735       0.162\n"), "", 0);
  EXPECT_PROCESS(SkyLag({"-i" + kGrad, "-UT", "-p1"}),
                 Table(s, " 2017.0000000    57754     0.0         29.000       1.000\n"), "", 0);
  s.model = "IONEX GIM file [USER DEFINED]";
  s.file = "skylag_names/GRAD0010.17I";
  EXPECT_PROCESS(SkyLag({"-iskylag_names/GRAD0010.17I", "-mi"}),
                 Table(s, " 2017.0000000    57754     0.0          4.735       0.162\n"), "", 0);
}

TEST(SkyLagTable, KlobucharTakesTheGeodeticLatitude) {
  // The amplitude of these coefficients grows with the latitude: the
  // geocentric 45.81 degrees would give 12.348 m.
  Settings s;
  s.file = "skylag_klob0010.17n";
  s.fixedTime = "46800.0";
  EXPECT_PROCESS(SkyLag({"-iskylag_klob0010.17n", "-t13:00:00"}),
                 Table(s, " 2017.0014840    57754 46800.0         12.380\n"), "", 0);
}

TEST(SkyLagTable, ErrorInsideTheTableKeepsTheRowsWritten) {
  // These maps end at 06:00 and the delay reaches one interval past them: the
  // row at 13:00 is refused after its time columns are written.
  Settings s = IonexSettings();
  s.file = "skylag_short0010.17i";
  s.end = " 2017-01-01 23:59:59.0  [DEFAULT VALUES]";
  s.delays = "23";
  std::string rows;
  for (int k = 0; k <= 12; k++) rows += std::string(kDayRows[k]).substr(0, 30) + "          4.735       0.162\n";
  const std::vector<std::string> args = {"-iskylag_short0010.17i", "-#23"};
  const std::string out = Header(s) + Separator(true) + rows + " 2017.0014840    57754 46799.5";
  const std::string report = Error("SECONDS OF DAY FOR IONOSPHERE DELAY INPROPER [iT1]!");
  EXPECT_PROCESS(SkyLag(args), out, report, 1);
  // With both streams one file or one pipe (2>&1), the rows stand before the
  // report: what the table holds reaches the stream before the report does.
  ExpectJoinedStreams(args, SKYLAG_TEST_DATA, out + report, 1);
}

TEST(SkyLagTable, MappingTakesTheLayerAtTheFirstHeight) {
  // 100 TECU everywhere, HGT1 350 and HGT2 450 km: at 30 degrees the slant
  // factor 1/sqrt(1 - (6371/6721)^2 cos^2 30) is 1.75121; at 450 km it would
  // be 1.70080.
  const std::string file = "-iskylag_hgt1_350_hgt2_450_0010.17i";
  EXPECT_PROCESS(SkyLag({file, "-c", "-ut", "-e90"}), kMidnight + "        100.000      10.000\n", "", 0);
  EXPECT_PROCESS(SkyLag({file, "-c", "-ut", "-e30"}), kMidnight + "        175.121      17.512\n", "", 0);
}

TEST(SkyLagTable, DelayOneAndAHalfIntervalsBeforeTheFirstMap) {
  // Maps at 03:00 and 05:00 (30 and 20 TECU, RMS 2 and 1): 00:00 lies 1.5
  // intervals before the first, still bracketed by the first two maps.
  // Linear in time that is 2.5 * 30 - 1.5 * 20 = 45 TECU (RMS 3.5); the
  // nearest map is the first.
  const std::string file = "-iskylag_maps_from_0300_0010.17i";
  EXPECT_PROCESS(SkyLag({file, "-c", "-ut", "-p2"}), kMidnight + "         45.000       3.500\n", "", 0);
  EXPECT_PROCESS(SkyLag({file, "-c", "-ut", "-p1"}), kMidnight + "         30.000       2.000\n", "", 0);
}

TEST(SkyLagTable, StepShorterThanATenthOfASecondIsWidened) {
  // A step of 0 s, or the largest count, would never end the table or give
  // rows that share their printed time: the count is lowered with a warning.
  Settings s = NavSettings();
  s.start = " 2017-01-01 12:00:00.0  [MANUALY SET]";
  s.end = " 2017-01-01 12:00:00.0  [MANUALY SET]";
  EXPECT_PROCESS(SkyLag({"-i" + kNav, "-s2017-01-01-12:00:00", "-z2017-01-01-12:00:00", "-#5"}),
                 Table(s, " 2017.0013699    57754 43200.0          4.352\n"),
                 Warning("NUMBER OF CALCULATED IONOSPHERE DELAYS GIVES A TIME STEP SHORTER THAN 0.1 s [using value 0]"),
                 0);
  // Half a second holds four delays between start and end; on x86-64 the
  // accumulated fifth step lies a hair past the end, so no row stands at
  // 43200.5. Four given, a step of exactly 0.1 s, are kept without a warning.
  s.end = " 2017-01-01 12:00:00.5  [MANUALY SET]";
  s.delays = "4";
  std::string rows;
  for (long double second : StepSeconds(43200, 43200.5L, 4))
    rows += WithSecond(" 2017.0013699    57754 43200.0          4.352\n", second);
  const std::string tenths = Table(s, rows);
  EXPECT_PROCESS(SkyLag({"-i" + kNav, "-s2017-01-01-12:00:00", "-z2017-01-01-12:00:00.5", "-#2147483647"}), tenths,
                 Warning("NUMBER OF CALCULATED IONOSPHERE DELAYS GIVES A TIME STEP SHORTER THAN 0.1 s [using value 4]"),
                 0);
  EXPECT_PROCESS(SkyLag({"-i" + kNav, "-s2017-01-01-12:00:00", "-z2017-01-01-12:00:00.5", "-#4"}), tenths, "", 0);
}

TEST(SkyLagTable, VerboseRunOnTheIonexRoad) {
  Settings s = IonexSettings();
  s.verbose = "YES";
  s.model = "IONEX GIM file [USER DEFINED]";
  // -p9 and an empty -p keep the method (bilinear); the echo shows the
  // character given, or nothing.
  const std::string err =
      "SkyLagc::GetFiles(): parsing input parameters!\n" + Echo("Ionosphere file name: " + kGrad) +
      Echo("Model of ionosphere used:  IONEX GIM file") + Echo("Method of interpolation [IONEX]: PROC9") +
      Echo("Method of interpolation [IONEX]: PROC") +
      "SkyLagc::ReadFile(): reading input ionosphere file -  FINISHED\n"
      "SkyLagc::PrintSet(): writting processing settings!\n"
      "SkyLagc::PrintObs(): Calculating and printing ionosphere delay: \n"
      "SkyLagc::PrintObs(): Finished calculating and printing ionosphere delay!\n";
  EXPECT_PROCESS(SkyLag({"-i" + kGrad, "-v", "-mI", "-p9", "-p"}),
                 Table(s, " 2017.0000000    57754     0.0          4.735       0.162\n"), err, 0);
}

TEST(SkyLagTable, ExampleFilesReadAsTheReadmeShows) {
  const std::string examples = std::string(SKYLAG_TEST_DATA) + "/../../examples";
  EXPECT_PROCESS(SkyLag({"-iexmp0010.25i", "-t13:00:00", "-c"}, examples),
                 " 2025.0014840    60676 46800.0          3.079       0.377\n", "", 0);
  // These maps vary with longitude, so reading them where the Earth has
  // turned them to (-p3) differs from reading them in place (-p2).
  EXPECT_PROCESS(SkyLag({"-iexmp0010.25i", "-t13:00:00", "-c", "-p2"}, examples),
                 " 2025.0014840    60676 46800.0          3.079       0.377\n", "", 0);
  EXPECT_PROCESS(SkyLag({"-iexmp0010.25i", "-t13:00:00", "-c", "-p3"}, examples),
                 " 2025.0014840    60676 46800.0          3.188       0.383\n", "", 0);
  EXPECT_PROCESS(SkyLag({"-iexmp0010.25n", "-t13:00:00", "-c"}, examples),
                 " 2025.0014840    60676 46800.0          7.351\n", "", 0);
}

// A table that standard output cannot take is a failure: a short one fails
// at its last flush, a long one while its rows are written, and neither may
// end with status 0. Without the settings header a short table reaches the
// output only at that last flush. No row is computed after the first failed
// write, so a later row's own error (a time past the maps) never takes the
// place of the report.
TEST(SkyLagTable, OutputThatCannotBeWrittenIsAFailure) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
  const auto toFull = [] {
    const int full = open("/dev/full", O_WRONLY);
    dup2(full, STDOUT_FILENO);
    close(full);
  };
  const auto closed = [] { close(STDOUT_FILENO); };
  struct OutputCase {
    const char* what;
    std::function<void()> output;
    std::vector<std::string> args;
  };
  // These maps end at 06:00 and give delays up to an interval past them: the
  // hourly table's row at 13:00 is refused, and at one-second steps the row
  // at 12:00, long after the first rows have been handed on to the output.
  const std::string shortMaps = "-iskylag_short0010.17i";
  const OutputCase cases[] = {
      {"full, short table", toFull, {"-i" + kGrad, "-#23"}},
      {"full, a day at one-second steps", toFull, {"-i" + kGrad, "-#86398"}},
      {"full, short table without the settings header", toFull, {"-i" + kGrad, "-#23", "-c"}},
      {"full, a table that runs past the maps", toFull, {shortMaps, "-#23"}},
      {"full, one-second steps past the maps without the settings header", toFull, {shortMaps, "-#86398", "-c"}},
      {"closed", closed, {"-i" + kGrad, "-#23"}},
      {"closed, without the settings header", closed, {"-i" + kGrad, "-#23", "-c"}},
  };
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = skylagtest::RunProgram(SKYLAG_BINARY, c.args, {SKYLAG_TEST_DATA, "skylag", c.output});
    EXPECT_PROCESS(r, "", Error("STANDARD OUTPUT CAN NOT BE WRITTEN [the table is not complete]!"), 1);
  }
}

namespace {

// Maps of one value everywhere, `tec` and `rms` times 10^exponent TECU.
std::string FlatMaps(int tec, int rms, int exponent) {
  skylagtest::IonexText text;
  text.exponent = exponent;
  text.tec = [tec](int, int, int) { return tec; };
  text.rms = [rms](int, int, int) { return rms; };
  return text.Text();
}

}  // namespace

// A value that is no number is no delay: the row stops before it, as for a
// delay that fails, and the run ends with a report.
TEST(SkyLagTable, DelayThatIsNotFiniteEndsTheRow) {
  ScratchDir d("table");
  const std::string nav = skylagtest::ReadWholeFile(std::string(SKYLAG_TEST_DATA) + "/" + kNav);
  std::string overflowing = nav;
  overflowing.replace(overflowing.find("0.1000D-07"), 10, "0.100D+301");
  d.Write("huge0010.17n", overflowing);
  skylagtest::IonexText below;
  below.hgt1 = below.hgt2 = -6371;  // the layer at the centre of the Earth
  d.Write("core0950.19i", below.Text());
  struct NotFiniteCase {
    std::vector<std::string> args;
    std::string out, message;
  };
  const NotFiniteCase cases[] = {
      {{"-ihuge0010.17n", "-c", "-t13"}, " 2017.0014840    57754 46800.0",
       "KLOBUCHAR DELAY AT SECOND OF DAY 46800.0 IS INFINITE!"},
      {{"-icore0950.19i", "-c", "-f0", "-l0"}, " 2019.2575342    58578     0.0",
       "IONEX DELAY AT SECOND OF DAY 0.0 IS NOT A NUMBER!"},
  };
  for (const NotFiniteCase& c : cases) EXPECT_PROCESS(SkyLag(c.args, d.dir.string()), c.out, Error(c.message), 1);
}

namespace {

// The time columns of the IonexText maps' rows at 00:00:00 and at 05:50:00.
const std::string kMapsMidnight = " 2019.2575342    58578     0.0";
const std::string kMaps0550 = " 2019.2582002    58578 21000.0";

std::string BelowZero(const std::string& valueAndSecond) {
  return Warning(valueAndSecond + " IS BELOW 0 [written as 0, as is every later value below 0]");
}

// Maps whose values fall below 0 where the delay extrapolates them: beyond
// the last latitude row (30, 20, 10 TECU at 10, 0 and -10 degrees), before
// the first map (10, 30, 50 TECU from 03:00) and after the last (40, 25, 10
// TECU at 00:00, 02:00 and 04:00); the RMS is 1 TECU.
void WriteFallingMaps(const ScratchDir& d) {
  skylagtest::IonexText text;
  text.rms = [](int, int, int) { return 10; };
  text.tec = [](int, int r, int) { return 300 - 100 * r; };
  d.Write("lat0950.19i", text.Text());
  text.tec = [](int m, int, int) { return 400 - 150 * m; };
  d.Write("late0950.19i", text.Text());
  text.firstSecond = 10800;
  text.tec = [](int m, int, int) { return 100 + 200 * m; };
  d.Write("early0950.19i", text.Text());
}

}  // namespace

// No slant delay or RMS is below 0: where the IONEX model gives such a value
// it is written as 0, and the first of a run draws one warning once its row
// is written; 0 itself passes without one.
TEST(SkyLagTable, IonexValueBelowZeroIsWrittenAsZeroWithOneWarning) {
  ScratchDir d("table");
  WriteFallingMaps(d);
  d.Write("neg0950.19i", FlatMaps(-50, -10, -1));
  d.Write("negrms0950.19i", FlatMaps(200, -10, -1));
  d.Write("hair0950.19i", FlatMaps(-1, 1, -5));  // -0.00001 TECU, once written as -0.000 m
  d.Write("zero0950.19i", FlatMaps(0, 0, -1));
  // Every value written "   -0": a true -0, which once printed as -0.000.
  std::string negativeZero = FlatMaps(77, 77, -1);
  for (size_t at = negativeZero.find("   77"); at != std::string::npos; at = negativeZero.find("   77", at))
    negativeZero.replace(at, 5, "   -0");
  d.Write("negzero0950.19i", negativeZero);
  const std::string zeros = "          0.000       0.000\n", rmsOfOne = "          0.000       1.000\n";
  const std::string delayAt0 = "IONEX DELAY AT SECOND OF DAY 0.0";
  std::string fiveRows;
  const char* const quarterHours[] = {"     0.0", "   900.0", "  1800.0", "  2700.0", "  3600.0"};
  const char* const years[] = {"2019.2575342", "2019.2575628", "2019.2575913", "2019.2576199", "2019.2576484"};
  for (int k = 0; k < 5; k++) fiveRows += std::string(" ") + years[k] + "    58578" + quarterHours[k] + zeros;
  struct BelowZeroCase {
    std::vector<std::string> args;
    std::string out, warned;  // warned: the value and second the warning names, if any
  };
  const BelowZeroCase cases[] = {
      {{"-ilat0950.19i", "-f-25", "-ut"}, kMapsMidnight + rmsOfOne, delayAt0},
      {{"-iearly0950.19i", "-f0", "-ut"}, kMapsMidnight + rmsOfOne, delayAt0},
      {{"-ilate0950.19i", "-f0", "-ut", "-t05:50"}, kMaps0550 + rmsOfOne, "IONEX DELAY AT SECOND OF DAY 21000.0"},
      {{"-ineg0950.19i", "-f0", "-p1"}, kMapsMidnight + zeros, delayAt0},
      {{"-ineg0950.19i", "-f0", "-p2"}, kMapsMidnight + zeros, delayAt0},
      {{"-ineg0950.19i", "-f0", "-p3"}, kMapsMidnight + zeros, delayAt0},
      {{"-ineg0950.19i", "-f0", "-p3", "-ut"}, kMapsMidnight + zeros, delayAt0},
      {{"-inegrms0950.19i", "-f0"}, kMapsMidnight + "          3.247       0.000\n", 
       "IONEX DELAY RMS AT SECOND OF DAY 0.0"},
      {{"-ihair0950.19i", "-f0"}, kMapsMidnight + zeros, delayAt0},
      {{"-ineg0950.19i", "-f0", "-z2019-04-05-01:00:00", "-#3"}, fiveRows, delayAt0},
      {{"-izero0950.19i", "-f0"}, kMapsMidnight + zeros, ""},
      {{"-inegzero0950.19i", "-f0"}, kMapsMidnight + zeros, ""},
      {{"-inegzero0950.19i", "-f0", "-p1", "-ut"}, kMapsMidnight + zeros, ""},
  };
  for (const BelowZeroCase& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("-c");
    EXPECT_PROCESS(SkyLag(args, d.dir.string()), c.out, c.warned.empty() ? "" : BelowZero(c.warned), 0);
  }
}

// The warning names its row by the MJD second as the row writes it. A day
// in 48 rows puts row 36 at 64799.25 in double, a tie that rounds down to
// 64799.2, and on x86-64 at 64799.25000000000002 in long double, which the
// row writes as 64799.3: the maps fall below 0 first in that row, on the
// way from the map of 16:00 to the one of 18:00.
TEST(SkyLagTable, BelowZeroWarningNamesTheSecondThatItsRowShows) {
  ScratchDir d("table");
  skylagtest::IonexText text;
  text.nMaps = 13;
  text.tec = [](int m, int, int) { return m == 9 ? -20 : 100; };
  d.Write("tie0950.19i", text.Text());
  const std::vector<long double> seconds = StepSeconds(0, 86399, 47);
  ASSERT_GT(seconds.size(), 36u);
  std::ostringstream second;  // as the row writes it, without the column's blanks
  second << std::fixed << std::setprecision(1) << seconds[36];
  for (const char* method : {"-p2", "-p3"}) {
    SCOPED_TRACE(method);
    const skylagtest::ProcessResult r = SkyLag({"-itie0950.19i", "-f0", "-l0", "-c", "-#47", method}, d.dir.string());
    EXPECT_EQ(r.err, BelowZero("IONEX DELAY AT SECOND OF DAY " + second.str()));
    EXPECT_EQ(r.status, 0);
    std::istringstream rows(r.out);
    std::string row;
    int k = 0;
    while (std::getline(rows, row) && row.substr(30, 15) != "          0.000") k++;
    EXPECT_EQ(k, 36) << row;
    EXPECT_EQ(row, WithSecond(row, seconds[36]));
  }
}

// A run that a later value stops has warned of the value below 0 first, in
// its row or in an earlier one.
TEST(SkyLagTable, ValueBelowZeroIsWarnedOfBeforeTheErrorThatStopsTheTable) {
  ScratchDir d("table");
  WriteFallingMaps(d);
  // The maps end at 04:00. Every 2100 s from 00:00 the delay falls by 0.710 m
  // (40 TECU less 15 TECU a map interval), below 0 after 18900 s; 23100 s
  // lies too far past the last map.
  const std::string rows =
      " 2019.2575342    58578     0.0          6.495       0.162\n"
      " 2019.2576008    58578  2100.0          5.785       0.162\n"
      " 2019.2576674    58578  4200.0          5.074       0.162\n"
      " 2019.2577340    58578  6300.0          4.364       0.162\n"
      " 2019.2578006    58578  8400.0          3.653       0.162\n"
      " 2019.2578672    58578 10500.0          2.943       0.162\n"
      " 2019.2579338    58578 12600.0          2.233       0.162\n"
      " 2019.2580004    58578 14700.0          1.522       0.162\n"
      " 2019.2580670    58578 16800.0          0.812       0.162\n"
      " 2019.2581336    58578 18900.0          0.101       0.162\n"
      " 2019.2582002    58578 21000.0          0.000       0.162\n";
  EXPECT_PROCESS(SkyLag({"-ilate0950.19i", "-f0", "-c", "-#11", "-z2019-04-05-07:00:00"}, d.dir.string()),
                 rows + " 2019.2582667    58578 23100.0",
                 BelowZero("IONEX DELAY AT SECOND OF DAY 21000.0") +
                     Error("SECONDS OF DAY FOR IONOSPHERE DELAY INPROPER [iT1]!"),
                 1);
  // Where both streams share one file, the warning stands after the row it
  // speaks of, not within it, and the rows go on after it.
  ExpectJoinedStreams({"-ilate0950.19i", "-f0", "-c", "-#11", "-z2019-04-05-07:00:00"}, d.dir.string(),
                      rows + BelowZero("IONEX DELAY AT SECOND OF DAY 21000.0") + " 2019.2582667    58578 23100.0" +
                          Error("SECONDS OF DAY FOR IONOSPHERE DELAY INPROPER [iT1]!"),
                      1);
  // The IONEX library's own report ends the row: the RMS map has no value at
  // a node that the row needs. The warning stands before that report too,
  // after the half row where both streams share one file.
  skylagtest::IonexText noValue;
  noValue.tec = [](int, int, int) { return -500; };
  noValue.rms = [](int m, int r, int c) { return m == 0 && r == 0 && c == 0 ? 9999 : 10; };
  d.Write("negnovalue0950.19i", noValue.Text());
  const std::string report =
      BelowZero("IONEX DELAY AT SECOND OF DAY 0.0") +
      Error("IONEX RMS map 1 of [negnovalue0950.19i] (epoch 2019-04-05 00:00:00.0) has no value (9999) at latitude "
            "10, longitude -180, which the delay needs!!!");
  for (const char* method : {"-p1", "-p2", "-p3"}) {
    SCOPED_TRACE(method);
    const std::vector<std::string> run = {"-inegnovalue0950.19i", "-f10", "-l-180", "-c", method};
    EXPECT_PROCESS(SkyLag(run, d.dir.string()), kMapsMidnight + "          0.000", report, 1);
    ExpectJoinedStreams(run, d.dir.string(), kMapsMidnight + "          0.000" + report, 1);
  }
}

// A value as wide as its column, or wider, stands after one blank instead of
// touching the column before it; the rows whose values fit keep their bytes.
TEST(SkyLagTable, ColumnsNeverRunTogether) {
  Settings s = NavSettings();
  s.end = " 2017-01-01 48:00:00.0  [MANUALY SET]";
  s.delays = "2";
  EXPECT_PROCESS(SkyLag({"-i" + kNav, "-z2017-01-01-48:00:00", "-#2"}),
                 Table(s, " 2017.0000000    57754     0.0          1.500\n"
                          " 2017.0018265    57754 57600.0          3.265\n"
                          " 2017.0036530    57754 115200.0          1.500\n"
                          " 2017.0054795    57754 172800.0          1.500\n"),
                 "", 0);
  ScratchDir d("table");
  d.Write("exact0950.19i", FlatMaps(1234, 1, 7));  // 15 and 12 characters: the widths
  d.Write("wider0950.19i", FlatMaps(1234, 1, 8));  // one more each
  d.Write("fits0950.19i", FlatMaps(1234, 1, 6));   // one fewer each
  const std::string time = " 2019.2575342    58578     0.0";
  EXPECT_PROCESS(SkyLag({"-iexact0950.19i", "-c", "-f0", "-l0", "-ut"}, d.dir.string()),
                 time + " 12340000000.000 10000000.000\n", "", 0);
  EXPECT_PROCESS(SkyLag({"-iwider0950.19i", "-c", "-f0", "-l0", "-ut"}, d.dir.string()),
                 time + " 123400000000.000 100000000.000\n", "", 0);
  EXPECT_PROCESS(SkyLag({"-ifits0950.19i", "-c", "-f0", "-l0", "-ut"}, d.dir.string()),
                 time + " 1234000000.000 1000000.000\n", "", 0);
}

// Steps of exactly a tenth of a second are kept, though the span's binary
// seconds lie a hair below its tenths; a shorter step is still widened. The
// span may fall short of whole tenths by up to a microsecond: half a
// microsecond short keeps the count, 2 and 50 microseconds short lower it.
TEST(SkyLagTable, StepsOfATenthOfASecondAreKept) {
  // The seconds of an epoch option are read as a double. Its rounding, and
  // that of the long double sums, lie far inside these margins everywhere.
  struct TenthsCase {
    const char* end;
    double seconds;
    int given, kept;
  };
  const TenthsCase cases[] = {
      {"-z2017-01-01-12:00:00.3", 0.3, 2, 2},
      {"-z2017-01-01-12:00:00.7", 0.7, 6, 6},
      {"-z2017-01-01-12:00:02.3", 2.3, 22, 22},
      {"-z2017-01-01-12:00:00.3", 0.3, 3, 2},
      {"-z2017-01-01-12:00:00.2999995", 0.2999995, 2, 2},
      {"-z2017-01-01-12:00:00.299998", 0.299998, 2, 1},
      {"-z2017-01-01-12:00:00.29995", 0.29995, 2, 1},
  };
  for (const TenthsCase& c : cases) {
    SCOPED_TRACE(std::string(c.end) + " -#" + std::to_string(c.given));
    std::string rows;
    for (long double second : StepSeconds(43200, 43200.0L + static_cast<long double>(c.seconds), c.kept))
      rows += WithSecond(" 2017.0013699    57754 43200.0          4.352\n", second);
    const std::string err =
        c.kept == c.given ? ""
                          : Warning("NUMBER OF CALCULATED IONOSPHERE DELAYS GIVES A TIME STEP SHORTER THAN 0.1 s "
                                    "[using value " + std::to_string(c.kept) + "]");
    EXPECT_PROCESS(SkyLag({"-i" + kNav, "-c", "-s2017-01-01-12:00:00", c.end, "-#" + std::to_string(c.given)}), rows,
                   err, 0);
  }
}
