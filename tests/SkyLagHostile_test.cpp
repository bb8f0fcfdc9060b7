// Hostile input files through the whole program: each ends in the report that
// names what is wrong and exit status 1, never in a crash. The files are made
// here from the small IONEX fixture, so each shows one thing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "HeaderLine.h"
#include "ProcessRun.h"
#include "Reports.h"
#include "SkyLagRun.h"

using namespace skylagrun;

namespace {

const std::string kIonex = skylagtest::ReadWholeFile(std::string(SKYLAG_TEST_DATA) + "/ionex_3x4_3maps.19i");

struct HostileDir : ScratchDir {
  HostileDir() : ScratchDir("hostile") {}
};

// The fixture with the line that holds `label` replaced by `lines`.
std::string Replace(const std::string& label, const std::string& lines) {
  const size_t at = kIonex.find(label);
  const size_t begin = kIonex.rfind('\n', at) + 1, end = kIonex.find('\n', at) + 1;
  return kIonex.substr(0, begin) + lines + kIonex.substr(end);
}

using skylagtest::Rec;

std::string Repeat(const std::string& line, int n) {
  std::string all;
  for (int i = 0; i < n; ++i) all += line;
  return all;
}

// Lines of the fixture after the one that opens the bias block.
int LinesAfterBiasStart() {
  const size_t start = kIonex.find('\n', kIonex.find("DIFFERENTIAL CODE BIASES")) + 1;
  return static_cast<int>(std::count(kIonex.begin() + start, kIonex.end(), '\n'));
}

// The number of the line of `text` that holds the character at `at`.
std::string LineAt(const std::string& text, size_t at) {
  return std::to_string(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n') + 1);
}

// "IONEX <subject> of [<name>] <problem>!!!"
std::string Ionex(const std::string& subject, const std::string& name, const std::string& problem) {
  return Error("IONEX " + subject + " of [" + name + "] " + problem + "!!!");
}

}  // namespace

struct HostileIonexCase {
  const char* what;
  std::string text;
  std::string subject, problem;
};

TEST(SkyLagHostile, IonexFilesEndInTheirReport) {
  const std::string cutMidRow = kIonex.substr(0, kIonex.find("  210  211") + 7);
  const HostileIonexCase cases[] = {
      {"an empty file", "",
       "header", "is incomplete: the file ends before the line that holds \"END OF HEADER\""},
      {"a file of NUL bytes", std::string(4096, '\0'), "header", "is incomplete: line 1 is longer than 119 characters"},
      {"a line of 10,000 characters",
       Replace("# OF SATELLITES", std::string(9940, 'x') + "COMMENT\n"),
       "header", "is incomplete: line 11 is longer than 119 characters"},
      // The pre-scan counts every line that holds the label, comments too.
      {"far more satellite lines counted than follow",
       Replace("# OF SATELLITES", Repeat(Rec("PRN / BIAS / RMS", "COMMENT"), 5000)),
       "header", "is incomplete: the file ends before satellite bias line " + std::to_string(LinesAfterBiasStart() + 1) +
           " of 5003"},
      {"a grid whose row count overflows", Replace("LAT1 / LAT2 / DLAT", Rec("    10.0 -10.0-1e-99", "LAT1 / LAT2 / DLAT")),
       "map grid", "is not usable: LAT1 / LAT2 / DLAT give too many latitude rows"},
      {"maps cut off mid-row", cutMidRow, "maps", "are incomplete: the file ends in TEC map 2 of 3"},
      // Read without their labels, TEC map 3 would be taken for RMS map 1.
      {"a map count below the maps of the file", Replace("# OF MAPS IN FILE", Rec("     2", "# OF MAPS IN FILE")),
       "maps",
       "are incomplete: line " + LineAt(kIonex, kIonex.rfind("START OF TEC MAP")) +
           " holds no \"START OF RMS MAP\", where RMS map 1 of 2 begins"},
      // 3 maps of 18001 x 36001 nodes would take 31 GB before the first map
      // is read.
      {"a grid far larger than the file",
       Replace("LON1 / LON2 / DLON", Rec("  -180.0 180.0  0.01", "LON1 / LON2 / DLON"))
           .replace(kIonex.find("    10.0 -10.0 -10.0"), 20, "    90.0 -90.0 -0.01"),
       "map grid", "is not usable: its TEC and RMS maps hold more values than the " +
           std::to_string(kIonex.size() - kIonex.find('\n', kIonex.find("END OF HEADER")) - 1) +
           " characters after the header"},
  };
  HostileDir d;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    d.Write("host0010.19i", c.text);
    EXPECT_PROCESS(SkyLag({"-ihost0010.19i", "-c"}, d.dir.string()), "", Ionex(c.subject, "host0010.19i", c.problem), 1);
  }
}

// A grid whose arrays take 64 MiB or more is allocated only when the
// characters after the header could hold one value each: the grid of 3 x 4
// nodes with enough maps, after its header the three TEC maps of the fixture
// and blank lines, just enough of them and one too few.
TEST(SkyLagHostile, LargeGridIsJudgedByTheCharactersAfterTheHeader) {
  const long long checked = (64LL << 20) / sizeof(long double), perMap = 2 * 3 * 4;
  const long long maps = (checked + perMap - 1) / perMap, values = maps * perMap;
  const std::string count = std::to_string(maps);
  const std::string text =
      Replace("# OF MAPS IN FILE", Rec(std::string(6 - count.size(), ' ') + count, "# OF MAPS IN FILE"));
  const size_t body = text.find('\n', text.find("END OF HEADER")) + 1;
  const std::string tecMaps = text.substr(0, text.rfind('\n', text.find("START OF RMS MAP")) + 1);
  const long long blanks = values - static_cast<long long>(tecMaps.size() - body);
  const std::string fits = tecMaps + std::string(blanks, '\n'), tooShort = tecMaps + std::string(blanks - 1, '\n');
  const auto fitsReport = [&](const std::string& name) {
    return Ionex("maps", name,
                 "are incomplete: line " + LineAt(tecMaps, tecMaps.size()) +
                     " holds no \"START OF TEC MAP\", where TEC map 4 of " + count + " begins");
  };
  const auto shortReport = [&](const std::string& name) {
    return Ionex("map grid", name, "is not usable: its TEC and RMS maps hold more values than the " +
                                       std::to_string(values - 1) + " characters after the header");
  };
  HostileDir d;
  d.Write("fits0010.19i", fits);
  EXPECT_PROCESS(SkyLag({"-ifits0010.19i", "-c"}, d.dir.string()), "", fitsReport("fits0010.19i"), 1);
  d.Write("short0010.19i", tooShort);
  EXPECT_PROCESS(SkyLag({"-ishort0010.19i", "-c"}, d.dir.string()), "", shortReport("short0010.19i"), 1);
  // A pipe cannot tell its length: what follows the header is read ahead
  // to judge it, and read again by the maps.
  const std::vector<std::string> piped = {"-i/dev/stdin", "-d2019-01-01", "-mI", "-c"};
  const skylagtest::ProgramStart start{d.dir.string(), "skylag", {}};
  EXPECT_PROCESS(skylagtest::RunProgramOnPipe(SKYLAG_BINARY, piped, fits, start), "", fitsReport("/dev/stdin"), 1);
  EXPECT_PROCESS(skylagtest::RunProgramOnPipe(SKYLAG_BINARY, piped, tooShort, start), "", shortReport("/dev/stdin"),
                 1);
}

namespace {

const std::string kNav = skylagtest::ReadWholeFile(std::string(SKYLAG_TEST_DATA) + "/klob_rinex2_gps_header.nav");
const std::string kNoCoefficients =
    Error("NAVIGATION FILE HEADER HOLDS NO KLOBUCHAR COEFFICIENTS [ION ALPHA / ION BETA]!");
// A RINEX 3.04 header whose coefficients stand in IONOSPHERIC CORR lines.
const std::string kRinex3 = skylagtest::ReadWholeFile(std::string(SKYLAG_TEST_DATA) + "/klob_rinex3_mixed_header.rnx");

std::string NotReadFromRinex(const std::string& version) {
  return Error("NAVIGATION FILE HEADER IS RINEX " + version +
               ": KLOBUCHAR COEFFICIENTS ARE NOT READ FROM IT [IONOSPHERIC CORR GPSA / GPSB], ONLY FROM RINEX 2 ION "
               "ALPHA / ION BETA!");
}

// The navigation reader's warning, on standard output, for a line whose
// text from the label column on is `label`.
std::string UnknownLabel(const std::string& label) {
  return "\n#### IonKlobuchar: Warning -> " + label + " -> UNKNOWN HEADER LABEL ####\n     Continuing IonKlobuchar ... \n";
}

std::string KlobucharWarning(const std::string& message) {
  return skylagtest::ProgramWarningReport("Klobuchar iono", message);
}

std::string WithoutLinesHolding(std::string text, const std::string& label) {
  for (size_t at = text.find(label); at != std::string::npos; at = text.find(label)) {
    const size_t begin = text.rfind('\n', at) + 1;
    text.erase(begin, text.find('\n', at) + 1 - begin);
  }
  return text;
}

}  // namespace

struct HostileNavCase {
  const char* what;
  std::string text, out, err;
};

// A RINEX 3 or 4 header is refused by its version, whether or not it holds
// IONOSPHERIC CORR lines: it is not said to hold no coefficients.
TEST(SkyLagHostile, NavigationHeadersWithoutCoefficientsAreRefused) {
  const std::string rinex3Labels =
      UnknownLabel("IONOSPHERIC CORR    ") + UnknownLabel("IONOSPHERIC CORR    ") + UnknownLabel("TIME SYSTEM CORR");
  std::string rinex4 = kRinex3;
  rinex4.replace(rinex4.find("     3.04"), 9, "     4.00");
  const HostileNavCase cases[] = {
      {"an empty file", "", "", KlobucharWarning("END OF HEADER NOT FOUND, HEADER READ TO THE END OF THE FILE!") + kNoCoefficients},
      {"a file of NUL bytes", std::string(4096, '\0'), UnknownLabel(""),
       KlobucharWarning("HEADER LINE LONGER THAN 99 CHARACTERS, HEADER READ UP TO IT!") + kNoCoefficients},
      {"a header without ION ALPHA and ION BETA", WithoutLinesHolding(kNav, "ION "), "", kNoCoefficients},
      {"a header without ION BETA", WithoutLinesHolding(kNav, "ION BETA"), "", kNoCoefficients},
      {"a RINEX 3.04 header", kRinex3, rinex3Labels, NotReadFromRinex("3.04")},
      {"a RINEX 4.00 header", rinex4, rinex3Labels, NotReadFromRinex("4.00")},
      {"a RINEX 3.04 header without IONOSPHERIC CORR", WithoutLinesHolding(kRinex3, "IONOSPHERIC CORR"),
       UnknownLabel("TIME SYSTEM CORR"), NotReadFromRinex("3.04")},
  };
  HostileDir d;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    d.Write("host0010.19n", c.text);
    EXPECT_PROCESS(SkyLag({"-ihost0010.19n", "-c"}, d.dir.string()), c.out, c.err, 1);
  }
}

TEST(SkyLagHostile, NavigationLineOf10000CharactersEndsTheHeaderThere) {
  HostileDir d;
  d.Write("good0010.19n", kNav);
  const auto good = SkyLag({"-igood0010.19n", "-c", "-#3"}, d.dir.string());
  ASSERT_EQ(good.status, 0);
  // The coefficients stand before the long line, so the delays are those of
  // the whole header; its first 99 characters hold no label.
  const size_t afterBeta = kNav.find('\n', kNav.find("ION BETA")) + 1;
  d.Write("long0010.19n", kNav.substr(0, afterBeta) + std::string(9940, 'x') + "COMMENT\n" + kNav.substr(afterBeta));
  const std::string unknownLabel = "\n#### IonKlobuchar: Warning -> " + std::string(39, 'x') +
                                   " -> UNKNOWN HEADER LABEL ####\n     Continuing IonKlobuchar ... \n";
  EXPECT_PROCESS(SkyLag({"-ilong0010.19n", "-c", "-#3"}, d.dir.string()), unknownLabel + good.out,
                 KlobucharWarning("HEADER LINE LONGER THAN 99 CHARACTERS, HEADER READ UP TO IT!"), 0);
}

// No maps, by a count of 0 or without the count: the file is refused as it
// is read, before the settings header, and nothing is left for a leak
// checker to report.
TEST(SkyLagHostile, IonexFileWithoutMapsIsRefusedBeforeTheSettingsHeader) {
  HostileDir d;
  for (const std::string& count : {Rec("     0", "# OF MAPS IN FILE"), std::string()}) {
    SCOPED_TRACE(count);
    d.Write("none0010.19i", Replace("# OF MAPS IN FILE", count));
    EXPECT_PROCESS(SkyLag({"-inone0010.19i"}, d.dir.string()), "",
                   Error("IONEX file [none0010.19i] holds no maps: \"# OF MAPS IN FILE\" is 0 or missing!!!"), 1);
  }
}
