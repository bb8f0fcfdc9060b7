// End-to-end tests of the command line: options and their verbose echo, the
// warnings, the checks after the options, and the reference date and model
// taken from the file name.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ProcessRun.h"
#include "SkyLagRun.h"

using namespace skylagrun;

namespace {

const std::string kNames = std::string(SKYLAG_TEST_DATA) + "/skylag_names";
const std::string kNav = "skylag_example/brdc0010.17n";
const std::string kNightRow = " 2017.0000000    57754     0.0          1.500\n";

// A name of `length` characters for `file`: "./" repeated keeps it naming the
// same file, so a name cut short would still open one.
std::string PaddedName(const std::string& file, size_t length) {
  std::string prefix;
  while (prefix.size() + file.size() < length) prefix += "./";
  prefix.resize(length - file.size());
  if (!prefix.empty()) prefix.back() = '/';
  return prefix + file;
}

Settings NavSettings() {
  Settings s;
  s.file = kNav;
  return s;
}

}  // namespace

TEST(SkyLagOptions, RunWithoutArgumentsReportsTheMissingFile) {
  EXPECT_PROCESS(SkyLag({}), "", Error("IONOSPHERE FILE MUST BE SET!"), 1);
  EXPECT_PROCESS(SkyLag({"-i"}), "", Error("IONOSPHERE FILE MUST BE SET!"), 1);
}

TEST(SkyLagOptions, LaterInputFileOverridesEarlierOne) {
  EXPECT_PROCESS(SkyLag({"-i", "-i" + kNav}), Table(NavSettings(), kNightRow), "", 0);
  EXPECT_PROCESS(SkyLag({"-inothere0010.17n", "-i" + kNav}), Table(NavSettings(), kNightRow), "", 0);
}

TEST(SkyLagOptions, InputThatCannotBeReadIsRefused) {
  // A directory opens as a stream but holds no header to read.
  for (const std::string name : {"nothere0010.17n", "skylag_names", "skylag_names/"}) {
    SCOPED_TRACE(name);
    EXPECT_PROCESS(SkyLag({"-i" + name}), "", Error("IONOSPHERE FILE CAN NOT BE OPENED!"), 1);
  }
}

namespace {

// What a child of root does to become a user whom a file of mode 000 is
// refused: nobody, or uid and gid 65534 where there is no such entry. It
// ends with status 125 where it cannot. Nothing for any other user.
std::function<void()> GiveUpRoot() {
  if (geteuid() != 0) return {};
  const passwd* nobody = getpwnam("nobody");
  const uid_t uid = nobody != nullptr ? nobody->pw_uid : 65534;
  const gid_t gid = nobody != nullptr ? nobody->pw_gid : 65534;
  return [uid, gid] {
    if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) std::_Exit(125);
  };
}

}  // namespace

// A regular file that is there but may not be read. The suite may run as
// root, which reads every file, so the run gives up root first; the program
// is copied with the files into a folder of their own, which that user can
// enter where the build tree may be closed to it.
TEST(SkyLagOptions, RegularFileThatMayNotBeReadIsRefusedOnBothRoads) {
  namespace fs = std::filesystem;
  ScratchDir d("unreadable");
  const fs::perms open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                         fs::perms::others_read | fs::perms::others_exec;
  fs::permissions(d.dir, open);
  fs::copy_file(SKYLAG_BINARY, d.dir / "skylag");
  fs::permissions(d.dir / "skylag", open);
  const std::string names[] = {"brdc0010.17n", "grad0010.17i"};
  fs::copy_file(std::string(SKYLAG_TEST_DATA) + "/" + kNav, d.dir / names[0]);
  fs::copy_file(std::string(SKYLAG_TEST_DATA) + "/skylag_grad0010.17i", d.dir / names[1]);
  for (const std::string& name : names) fs::permissions(d.dir / name, fs::perms::none);
  const std::function<void()> user = GiveUpRoot();
  const std::string program = (d.dir / "skylag").string(), file = (d.dir / names[0]).string();
  const auto probe = skylagtest::RunInChild([&] {
    if (user) user();
    std::_Exit(access(file.c_str(), R_OK) == 0 ? 2 : access(program.c_str(), X_OK) != 0 ? 3 : 0);
  });
  if (probe.status == 125) GTEST_SKIP() << "root cannot become nobody or uid 65534 here";
  if (probe.status == 2) GTEST_SKIP() << "this user reads a file of mode 000";
  ASSERT_EQ(probe.status, 0) << "that user cannot run " << program;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_PROCESS(skylagtest::RunProgram(program, {"-i" + name}, {d.dir.string(), "skylag", user}), "",
                   Error("IONOSPHERE FILE CAN NOT BE OPENED!"), 1);
  }
}

TEST(SkyLagOptions, NameWithoutDateNeedsTheDateOption) {
  const char* names[] = {"skylag_nodot", "a.17n", "abcd0x10.17n", "abcd0010.1xn", "abcd0010."};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    EXPECT_PROCESS(SkyLag({std::string("-i") + name}, kNames), "",
                   Error("REFERENCE DATE OF IONOSPHERE FILE IS NOT SET [-d option]!"), 1);
  }
  // With -d the name is not looked at; the model still comes from its last
  // character unless -m names it.
  EXPECT_PROCESS(SkyLag({"-iskylag_nodot", "-d2017-01-01"}, kNames), "", Error("MODEL OF IONOSPHERE CAN NOT SET!"), 1);
  Settings s;
  s.file = "skylag_nodot";
  s.model = "Klobuchar GIM file [USER DEFINED]";
  EXPECT_PROCESS(SkyLag({"-iskylag_nodot", "-d2017-01-01", "-mk"}, kNames), Table(s, kNightRow), "", 0);
}

TEST(SkyLagOptions, DirectoryPartTakesPartInTheNameRule) {
  // The last dot of the whole name counts, directory included.
  EXPECT_PROCESS(SkyLag({"-idir0010.17/nav"}, kNames), "", Error("MODEL OF IONOSPHERE CAN NOT SET!"), 1);
  Settings s;
  s.file = "dir0010.17/nav";
  s.model = "Klobuchar GIM file [USER DEFINED]";
  EXPECT_PROCESS(SkyLag({"-idir0010.17/nav", "-mK"}, kNames), Table(s, kNightRow), "", 0);
}

TEST(SkyLagOptions, ModelFromLastCharacterOfTheName) {
  EXPECT_PROCESS(SkyLag({"-iabcd0010.17o"}, kNames), "", Error("MODEL OF IONOSPHERE CAN NOT SET!"), 1);
  Settings s;
  s.file = "abcd0010.17o";
  s.model = "Klobuchar GIM file [USER DEFINED]";
  EXPECT_PROCESS(SkyLag({"-iabcd0010.17o", "-mK"}, kNames), Table(s, kNightRow), "", 0);
  // An upper-case I chooses the IONEX maps, as N chooses the navigation file.
  Settings maps;
  maps.file = "GRAD0010.17I";
  maps.ionex = true;
  maps.model = "IONEX GIM file [PROGRAM DEFINED]";
  EXPECT_PROCESS(SkyLag({"-iGRAD0010.17I"}, kNames),
                 Table(maps, " 2017.0000000    57754     0.0          4.735       0.162\n"), "", 0);
}

TEST(SkyLagOptions, ReferenceDateFromDayOfYearAndTwoDigitYear) {
  struct Case {
    const char* name;
    const char* reference;
    const char* row;
  };
  const Case cases[] = {
      {"abcd0010.79n", " 1979-01-01 00:00:00.0", " 1979.0000000    43874     0.0          1.500\n"},
      {"abcd0010.78n", " 2078-01-01 00:00:00.0", " 2078.0000000    80034     0.0          1.500\n"},
      {"abcd3660.16N", " 2016-12-31 00:00:00.0", " 2016.9972678    57753     0.0          1.500\n"},
      {"0010.17n", " 2017-01-01 00:00:00.0", kNightRow.c_str()},  // the day's digits begin the name
  };
  for (const auto& c : cases) {
    Settings s;
    s.file = c.name;
    s.reference = c.reference;
    s.start = std::string(c.reference) + "  [DEFAULT VALUES]";
    s.end = s.start;
    SCOPED_TRACE(c.name);
    EXPECT_PROCESS(SkyLag({std::string("-i") + c.name}, kNames), Table(s, c.row), "", 0);
  }
}

TEST(SkyLagOptions, DayOfYearTheYearDoesNotHaveEndsTheRun) {
  for (const char* name : {"abcd0000.17n", "abcd3660.17n"}) {
    SCOPED_TRACE(name);
    EXPECT_PROCESS(SkyLag({std::string("-i") + name}, kNames), ClassError("ymdhms", "MONTH not valid"), "", 1);
  }
}

TEST(SkyLagOptions, ModelOptionWithoutAModelEndsTheLoopThere) {
  // The file is not yet tested, and options after -m are not applied.
  EXPECT_PROCESS(SkyLag({"-mx", "-inothere"}), "", Error("MODEL OF IONOSPHERE NOT SET CORRECTLY!"), 1);
  EXPECT_PROCESS(SkyLag({"-v", "-m", "-f10"}), "",
                 "SkyLagc::GetFiles(): parsing input parameters!\n" + Error("MODEL OF IONOSPHERE NOT SET CORRECTLY!"), 1);
}

TEST(SkyLagOptions, ArgumentsWithoutDashAndUnknownOptionsAreSkipped) {
  Settings s = NavSettings();
  s.position = "fi:            0   la:           15  [DEFAULT VALUES]";
  const std::string warnings = Warning(" - PARAMETHER MANDATORY -> 46") + Warning("UNKNOWN PARAMETHER: -x") +
                               Warning("UNKNOWN PARAMETHER: -") + Warning("UNKNOWN PARAMETHER: -X");
  EXPECT_PROCESS(SkyLag({"-i" + kNav, "-f", "46", "-xyz", "-", "-X"}), Table(s, kNightRow), warnings, 0);
}

TEST(SkyLagOptions, WarningHoldsTheWholeArgument) {
  const std::string word(700, 'w');
  EXPECT_PROCESS(SkyLag({word, "-i" + kNav}), Table(NavSettings(), kNightRow),
                 Warning(" - PARAMETHER MANDATORY -> " + word), 0);
}

TEST(SkyLagOptions, NegativeNumberOfDelaysBecomesZero) {
  Settings s = NavSettings();
  EXPECT_PROCESS(SkyLag({"-i" + kNav, "-#-5"}), Table(s, kNightRow),
                 Warning("NUMBER OF CALCULATED IONOSPHERE DELAYS MUST BE POZITIVE NUMBER [using default value 0]"), 0);
}

TEST(SkyLagOptions, NumberOfDelaysIsDecimal) {
  // -#010 is ten delays, not eight: twelve rows through the day.
  const auto ten = SkyLag({"-c", "-i" + kNav, "-#10"});
  EXPECT_PROCESS(SkyLag({"-c", "-i" + kNav, "-#010"}), ten.out, "", 0);
  EXPECT_EQ(std::count(ten.out.begin(), ten.out.end(), '\n'), 12);
  // The x ends the number at 0: one row.
  EXPECT_PROCESS(SkyLag({"-c", "-i" + kNav, "-#0x3"}), kNightRow, "", 0);
}

TEST(SkyLagOptions, OptionLettersInEitherCase) {
  Settings s = NavSettings();
  s.position = "fi:         46.5   la:         15.5  [MANUALY SET]";
  s.satellite = "el:           45   az:          180  [MANUALY SET]";
  const std::string row = " 2017.0000000    57754     0.0          2.025\n";
  const auto lower = SkyLag({"-i" + kNav, "-f46.5", "-l15.5", "-e45", "-a180"});
  EXPECT_PROCESS(SkyLag({"-I" + kNav, "-F46.5", "-L15.5", "-E45", "-A180"}), lower.out, lower.err, lower.status);
  EXPECT_PROCESS(lower, Table(s, row), "", 0);
}

TEST(SkyLagOptions, DirectionIsSetOnlyByBothAngles) {
  struct Case {
    const char* option;
    const char* satellite;
    const char* row;
  };
  const Case cases[] = {
      {"-e30", "el:           30   az:            0  [DEFAULT VALUES]", " 2017.0000000    57754     0.0          2.649\n"},
      {"-a30", "el:           90   az:           30  [DEFAULT VALUES]", kNightRow.c_str()},
  };
  for (const auto& c : cases) {
    Settings s = NavSettings();
    s.satellite = c.satellite;
    SCOPED_TRACE(c.option);
    EXPECT_PROCESS(SkyLag({"-i" + kNav, c.option}), Table(s, c.row), "", 0);
  }
}

TEST(SkyLagOptions, EpochBeforeGpsWeekZeroIsRefused) {
  // Nothing uses GPS weeks, but each date option converts its epoch to one.
  EXPECT_PROCESS(SkyLag({"-i" + kNav, "-d1980-01-05-23:59:59"}), ClassError("GPSws", "SECOND not valid"), "", 1);
  EXPECT_PROCESS(SkyLag({"-i" + kNav, "-s1979-12-30"}), ClassError("GPSws", "WEEK not valid"), "", 1);
  EXPECT_PROCESS(SkyLag({"-i" + kNav, "-z1979-12-30"}), ClassError("GPSws", "WEEK not valid"), "", 1);
  Settings s = NavSettings();
  s.reference = " 1980-01-06 00:00:00.0";
  s.start = s.end = " 1980-01-06 00:00:00.0  [DEFAULT VALUES]";
  EXPECT_PROCESS(SkyLag({"-i" + kNav, "-d1980-01-06"}), Table(s, " 1980.0136612    44244     0.0          1.500\n"), "",
                 0);
}

TEST(SkyLagOptions, EpochFieldOutOfRangeEndsTheRun) {
  EXPECT_PROCESS(SkyLag({"-i" + kNav, "-s2017-13-01"}), ClassError("ymdhms", "MONTH not valid"), "", 1);
  EXPECT_PROCESS(SkyLag({"-i" + kNav, "-z2017-02-29"}), ClassError("ymdhms", "DAY not valid"), "", 1);
}

TEST(SkyLagOptions, VerboseEchoesEachOptionInTheStreamStateItFinds) {
  // Numbers echo in general notation until an epoch has been echoed, then in
  // fixed notation with one decimal; -t shows its text whole.
  const std::string longTime = "13:00:00.000000000000000000";
  const std::vector<std::string> args = {"-v", "-i" + kNav, "-f46.5", "-l15", "-d2017-01-01", "-e45", "-a180",
                                         "-s2017-01-01-06:00:00", "-z2017-01-01-18:00:00", "-t" + longTime,
                                         "-#3", "-mk", "-ut", "-p9", "-um", "-p1", "-c"};
  const std::string err =
      "SkyLagc::GetFiles(): parsing input parameters!\n" + Echo("Ionosphere file name: " + kNav) +
      Echo("geodetic latitude [deg]: 46.5") + Echo("geodetic longitude [deg]: 15") +
      Echo("date of input file:  2017-01-01 00:00:00.0") + Echo("satellite elevation angle [deg]: 45.0") +
      Echo("satellite azimuth [deg]: 180.0") + Echo("Start date of delay computation:  2017-01-01 06:00:00.0") +
      Echo("End date of delay computation:  2017-01-01 18:00:00.0") +
      Echo("Fixed time in day of calculation: " + longTime) + Echo("# of calculated ionosphere delays per day: 3") +
      Echo("Model of ionosphere used:  Klobuchar GIM file") + Echo("Unit of results [IONEX]:  TECU ") +
      Echo("Method of interpolation [IONEX]: PROC9") + Echo("Unit of results [IONEX]:  m ") +
      Echo("Method of interpolation [IONEX]: PROC1") +
      "SkyLagc::ReadFile(): reading input ionosphere file -  FINISHED\n"
      "SkyLagc::PrintSet(): writting processing settings!\n"
      "SkyLagc::PrintObs(): Calculating and printing ionosphere delay: \n"
      "SkyLagc::PrintObs(): Finished calculating and printing ionosphere delay!\n";
  EXPECT_PROCESS(SkyLag(args), " 2017.0014840    57754 46800.0          6.076\n", err, 0);
}

TEST(SkyLagOptions, AnyArgumentWithVSecondTurnsVerboseOn) {
  const std::string run =
      "SkyLagc::GetFiles(): parsing input parameters!\n" + Echo("Ionosphere file name: " + kNav) +
      "SkyLagc::ReadFile(): reading input ionosphere file -  FINISHED\n"
      "SkyLagc::PrintSet(): writting processing settings!\n"
      "SkyLagc::PrintObs(): Calculating and printing ionosphere delay: \n";
  const std::string done = "SkyLagc::PrintObs(): Finished calculating and printing ionosphere delay!\n";
  Settings s = NavSettings();
  s.verbose = "YES";
  const std::string table = Table(s, kNightRow);
  // -verbose is -v with more letters; xv is no option but still counts, as
  // does the program's own name.
  EXPECT_PROCESS(SkyLag({"-i" + kNav, "-verbose"}), table, run + done, 0);
  EXPECT_PROCESS(SkyLag({"-VERBOSE", "-i" + kNav}), table, run + done, 0);
  EXPECT_PROCESS(SkyLag({"-i" + kNav, "xv"}),
                 table, "SkyLagc::GetFiles(): parsing input parameters!\n" + Echo("Ionosphere file name: " + kNav) +
                            Warning(" - PARAMETHER MANDATORY -> xv") + run.substr(run.find("SkyLagc::ReadFile")) + done,
                 0);
  EXPECT_PROCESS(SkyLag({"-i" + kNav}, SKYLAG_TEST_DATA, "sv"), table, run + done, 0);
  // A one-character argument has no second character.
  EXPECT_PROCESS(SkyLag({"-i" + kNav}, SKYLAG_TEST_DATA, "v"), Table(NavSettings(), kNightRow), "", 0);
}

TEST(SkyLagOptions, NoHeaderOptionTakesNoValue) {
  EXPECT_PROCESS(SkyLag({"-i" + kNav, "-cxyz"}), kNightRow, "", 0);
  EXPECT_PROCESS(SkyLag({"-C", "-i" + kNav}), kNightRow, "", 0);
}

TEST(SkyLagOptions, NameLongerThanTheProgramHoldsIsRefusedNotCut) {
  const std::string report = Error("IONOSPHERE FILE NAME IS LONGER THAN 511 CHARACTERS!");
  EXPECT_PROCESS(SkyLag({"-i" + PaddedName(kNav, 512)}), "", report, 1);
  EXPECT_PROCESS(SkyLag({"-mI", "-i" + PaddedName(kNav, 600)}), "", report, 1);
  // 511 characters are held whole, and handed whole to the IONEX reader.
  Settings s = NavSettings();
  s.file = PaddedName(kNav, 511);
  EXPECT_PROCESS(SkyLag({"-i" + s.file}), Table(s, kNightRow), "", 0);
  s.file = PaddedName("skylag_grad0010.17i", 511);
  s.ionex = true;
  s.model = "IONEX GIM file [PROGRAM DEFINED]";
  EXPECT_PROCESS(SkyLag({"-i" + s.file}), Table(s, " 2017.0000000    57754     0.0          4.735       0.162\n"), "",
                 0);
}

TEST(SkyLagOptions, PositionOrDirectionWithoutMeaningIsRefused) {
  struct Case {
    const char* option;
    const char* message;
  };
  const Case cases[] = {
      {"-f90.5", "GEODETIC LATITUDE MUST BE BETWEEN -90 AND 90 DEGREES!"},
      {"-fnan", "GEODETIC LATITUDE MUST BE BETWEEN -90 AND 90 DEGREES!"},
      {"-f1e39", "GEODETIC LATITUDE MUST BE BETWEEN -90 AND 90 DEGREES!"},
      {"-f3.4028235e38", "GEODETIC LATITUDE MUST BE BETWEEN -90 AND 90 DEGREES!"},  // FLT_MAX as printed
      {"-l-180.5", "GEODETIC LONGITUDE MUST BE BETWEEN -180 AND 360 DEGREES!"},
      {"-l361", "GEODETIC LONGITUDE MUST BE BETWEEN -180 AND 360 DEGREES!"},
      {"-e-0.5", "SATELLITE ELEVATION ANGLE MUST BE BETWEEN 0 AND 90 DEGREES!"},
      {"-e91", "SATELLITE ELEVATION ANGLE MUST BE BETWEEN 0 AND 90 DEGREES!"},
      {"-ainf", "SATELLITE AZIMUTH MUST BE BETWEEN -360 AND 360 DEGREES!"},
      {"-a-361", "SATELLITE AZIMUTH MUST BE BETWEEN -360 AND 360 DEGREES!"},
      {"-a-3.4028235e38", "SATELLITE AZIMUTH MUST BE BETWEEN -360 AND 360 DEGREES!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    EXPECT_PROCESS(SkyLag({"-i" + kNav, c.option}), "", Error(c.message), 1);
  }
  // The echo shows the float that the check refuses: FLT_MAX, not infinity.
  EXPECT_PROCESS(SkyLag({"-v", "-i" + kNav, "-f3.4028235e38"}), "",
                 "SkyLagc::GetFiles(): parsing input parameters!\n" + Echo("Ionosphere file name: " + kNav) +
                     Echo("geodetic latitude [deg]: 3.40282e+38") +
                     Error("GEODETIC LATITUDE MUST BE BETWEEN -90 AND 90 DEGREES!"),
                 1);
  // The bounds themselves pass.
  Settings s = NavSettings();
  s.position = "fi:          -90   la:          360  [MANUALY SET]";
  s.satellite = "el:            0   az:         -360  [MANUALY SET]";
  EXPECT_PROCESS(SkyLag({"-i" + kNav, "-f-90", "-l360", "-e0", "-a-360"}),
                 Table(s, " 2017.0000000    57754     0.0          5.070\n"), "", 0);
}
