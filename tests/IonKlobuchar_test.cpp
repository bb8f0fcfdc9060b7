/*
 * Tests the Klobuchar header reader and its delay formula. Reader tests stream a fixture file, or
 * a text built from Line, into a fresh IonKlobuchar with operator>>. They then check the getters,
 * or print the coefficients and the first line left unread. Most run in a child process, so that
 * reports on either stream and the exit status can be compared. Delay tests build a header from
 * chosen alpha and beta fields with WithCoefficients. They compare CalcSkyLag, in metres, with
 * values worked by hand from the night delay, the amplitude and the zenith obliquity factor.
 */
#include "GNSS/IonKlobuchar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>

#include "ProcessRun.h"
#include "Reports.h"

using skylagtest::RunInChild;

namespace {

std::string Fixture(const char* name) { return std::string(SKYLAG_TEST_DATA) + "/" + name; }

// A header line: the fields, blanks up to the label column, the label.
std::string Line(const std::string& fields, const char* label) {
  std::string line = fields;
  // resize pads short fields with blanks and cuts longer ones, so the label always starts at
  // column 60; Line("    18", "LEAP SECONDS") gives 6 characters, 54 blanks, the label and a line
  // end.
  line.resize(60, ' ');
  return line + label + "\n";
}

const std::string EndOfHeader = Line("", "END OF HEADER");
// The data line that the clean fixture has after its header; seeing it as the next line shows the
// reader stopped right after END OF HEADER.
const std::string Record = " 7 26  6 16  0  0  0.0 0.123456789012D-03 0.113686837722D-11 0.000000000000D+00";

// The report that a line without a known label draws, on standard output.
std::string UnknownLabelWarning(const std::string& text) {
  // The quoted text is the line from column 60 on with trailing blanks kept, and it is empty for a
  // line no longer than 60 characters.
  return "\n#### IonKlobuchar: Warning -> " + text +
         " -> UNKNOWN HEADER LABEL ####\n"
         "     Continuing IonKlobuchar ... \n";
}

std::string KlobucharWarning(const std::string& message) {
  return skylagtest::ProgramWarningReport("Klobuchar iono", message);
}
// Both warnings are expected on standard error, and the reader returns after them: the runs that
// draw them still exit 0.
const std::string NoEndOfHeaderWarning =
    KlobucharWarning("END OF HEADER NOT FOUND, HEADER READ TO THE END OF THE FILE!");
const std::string LineTooLongWarning =
    KlobucharWarning("HEADER LINE LONGER THAN 99 CHARACTERS, HEADER READ UP TO IT!");

std::string KlobucharError(const std::string& message) {
  return skylagtest::ProgramErrorReport("Klobuchar iono", message);
}

IonKlobuchar ReadText(const std::string& text) {
  std::istringstream in(text);
  IonKlobuchar hd;
  in >> hd;
  return hd;
}

// Coefficients as the broadcast message writes them: four fields of 12.
IonKlobuchar WithCoefficients(const std::string& alfa, const std::string& beta) {
  // The two leading blanks and 12-character fields put the four values in columns 2 to 49, the
  // layout Zeros and Alfa0 below follow.
  return ReadText(Line("  " + alfa, "ION ALPHA") + Line("  " + beta, "ION BETA") + EndOfHeader);
}

// The coefficients in four significant digits, and the line after the
// header, which must be the first one the reader left unread.
void PrintRecordAndNextLine(const IonKlobuchar& hd, std::istream& in) {
  // Four significant digits in default notation: 0.2235e-7 prints as 2.235e-08, 0.1413e6 as
  // 1.413e+05 and an exact zero as 0.
  std::cout << std::setprecision(4) << "alfa";
  for (long double v : hd.GetAlfa()) std::cout << ' ' << v;
  std::cout << "\nbeta";
  for (long double v : hd.GetBeta()) std::cout << ' ' << v;
  std::cout << "\nleaps " << hd.GetLeaps() << "\n";
  // The reader may leave error bits set on the stream; clearing them lets getline fetch what
  // remains, and "next" is printed only when a line is left.
  in.clear();
  std::string next;
  if (std::getline(in, next)) std::cout << "next " << next << "\n";
}

void ReadFixtureAndPrint(const char* name) {
  std::ifstream in(Fixture(name));
  IonKlobuchar hd;
  in >> hd;
  PrintRecordAndNextLine(hd, in);
}

void ReadTextAndPrint(const std::string& text) {
  std::istringstream in(text);
  IonKlobuchar hd;
  in >> hd;
  PrintRecordAndNextLine(hd, in);
}

const char* const FixtureCoefficients =
    "alfa 2.235e-08 7.451e-09 -1.192e-07 -5.96e-08\n"
    "beta 1.413e+05 0 -3.932e+05 1.966e+05\n";

}  // namespace

TEST(IonKlobucharRead, Rinex2GpsHeaderFillsEveryField) {
  std::ifstream in(Fixture("klob_rinex2_gps_header.nav"));
  IonKlobuchar hd;
  in >> hd;
  EXPECT_FLOAT_EQ(hd.GetVersion(), 2.11f);
  EXPECT_STREQ(hd.GetType(), "N: GPS NAV DATA");
  EXPECT_STREQ(hd.GetPgm(), "skylagfix 1.0");
  EXPECT_STREQ(hd.GetRunBy(), "SkyLag tests");
  EXPECT_STREQ(hd.GetDate(), "20260616 120000 UTC");
  EXPECT_NEAR(hd.GetA0(), -0.279396772385e-8L, 1e-23L);
  EXPECT_NEAR(hd.GetA1(), 0.532907051820e-14L, 1e-29L);
  EXPECT_EQ(hd.GetT(), 503808);
  EXPECT_EQ(hd.GetW(), 2408);
  EXPECT_EQ(hd.GetLeaps(), 18);
  const long double alfa[] = {0.2235e-7L, 0.7451e-8L, -0.1192e-6L, -0.5960e-7L};
  const long double beta[] = {0.1413e6L, 0, -0.3932e6L, 0.1966e6L};
  for (int i = 0; i < 4; ++i) {
    // The tolerance scales with each value, so beta[1], which is 0, must read as exactly zero.
    EXPECT_NEAR(hd.GetAlfa()[i], alfa[i], std::fabs(alfa[i]) * 1e-15L) << i;
    EXPECT_NEAR(hd.GetBeta()[i], beta[i], std::fabs(beta[i]) * 1e-15L) << i;
  }
}

TEST(IonKlobucharRead, CleanHeaderIsReadSilentlyUpToEndOfHeader) {
  auto r = RunInChild([] { ReadFixtureAndPrint("klob_rinex2_gps_header.nav"); });
  // Nothing on standard error: a clean header draws no report, and Record as the next line shows
  // exactly the header was consumed.
  EXPECT_PROCESS(r, std::string(FixtureCoefficients) + "leaps 18\nnext " + Record + "\n", "", 0);
}

TEST(IonKlobucharRead, ExponentLetterIsSkippedSoDAndEReadAlike) {
  // The four lines differ only at the exponent letter; the reader skips that column, so D, E, x
  // and a blank give one value, checked first against 1.118e-8.
  const char* const lines[] = {"    0.1118D-07", "    0.1118E-07", "    0.1118x-07", "    0.1118 -07"};
  const long double first = ReadText(Line(lines[0], "ION ALPHA") + EndOfHeader).GetAlfa()[0];
  EXPECT_NEAR(first, 1.118e-8L, 1e-23L);
  for (const char* fields : lines)
    EXPECT_EQ(ReadText(Line(fields, "ION ALPHA") + EndOfHeader).GetAlfa()[0], first) << fields;
}

TEST(IonKlobucharRead, EmptyOrMalformedFieldsReadAsZero) {
  // Fields cut from the label itself, from text, or beyond a short line.
  IonKlobuchar hd = ReadText("ION ALPHA\n" + Line("  abcdefghijklmnopqrstuvwx", "ION BETA") +
                             "DELTA-UTC: A0,A1,T,W\n" + Line("  xx", "LEAP SECONDS") +
                             Line("", "RINEX VERSION / TYPE").replace(20, 1, "N") + EndOfHeader);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(hd.GetAlfa()[i], 0) << i;
    EXPECT_EQ(hd.GetBeta()[i], 0) << i;
  }
  EXPECT_EQ(hd.GetA0(), 0);
  EXPECT_EQ(hd.GetA1(), 0);
  EXPECT_EQ(hd.GetT(), 0);
  EXPECT_EQ(hd.GetW(), 0);
  EXPECT_EQ(hd.GetLeaps(), 0);
  // The version line holds only the letter N at column 20: the version reads 0, and the type keeps
  // that one letter, which passes the type check.
  EXPECT_EQ(hd.GetVersion(), 0);
  EXPECT_STREQ(hd.GetType(), "N");
}

TEST(IonKlobucharRead, LaterLineReplacesAllFourValues) {
  IonKlobuchar hd = ReadText(Line("    0.2235D-07  0.7451D-08 -0.1192D-06 -0.5960D-07", "ION ALPHA") +
                             Line("    0.1000D-07 -0.2000D-07", "ION ALPHA") + EndOfHeader);
  // The second line's two fields replace the first two values, and its missing fields reset the
  // other two to 0 rather than keeping -0.1192e-6 and -0.5960e-7.
  EXPECT_NEAR(hd.GetAlfa()[0], 1e-8L, 1e-23L);
  EXPECT_NEAR(hd.GetAlfa()[1], -2e-8L, 1e-23L);
  EXPECT_EQ(hd.GetAlfa()[2], 0);
  EXPECT_EQ(hd.GetAlfa()[3], 0);
}

TEST(IonKlobucharRead, CommentThatQuotesALabelIsReadAsThatLabel) {
  // "ION BETA" in a comment replaces the coefficients with the zeros of its
  // text; "END OF HEADER" in a comment ends the header there.
  auto r = RunInChild([] { ReadFixtureAndPrint("klob_comment_labels.nav"); });
  // The next line, an ION ALPHA line of 0.9999 values, was never read because the quoted END OF
  // HEADER stopped the reader, so the earlier alpha values stand.
  EXPECT_PROCESS(r,
                 "alfa 2.235e-08 7.451e-09 -1.192e-07 -5.96e-08\nbeta 0 0 0 0\nleaps 0\n"
                 "next " +
                     Line("    0.9999D-07  0.9999D-07  0.9999D-07  0.9999D-07", "ION ALPHA"),
                 "", 0);
}

TEST(IonKlobucharRead, Rinex3HeaderWarnsOfItsOwnRecordsAndReadsLeapSeconds) {
  auto r = RunInChild([] { ReadFixtureAndPrint("klob_rinex3_mixed_header.rnx"); });
  // The labels IONOSPHERIC CORR, twice, and TIME SYSTEM CORR are unknown here. Each draws a
  // warning quoting from column 60 with blanks kept, and none yields a coefficient, while LEAP
  // SECONDS is still read as 18.
  EXPECT_PROCESS(
      r,
      UnknownLabelWarning("IONOSPHERIC CORR    ") + UnknownLabelWarning("IONOSPHERIC CORR    ") +
          UnknownLabelWarning("TIME SYSTEM CORR") + "alfa 0 0 0 0\nbeta 0 0 0 0\nleaps 18\n" +
          "next G07 2026 06 16 00 00 00 0.123456789012D-03 0.113686837722D-11 0.000000000000D+00\n",
      "", 0);
}

TEST(IonKlobucharRead, UnknownLabelWarningQuotesTheLineFromColumn60) {
  const std::string sixty(60, '-');
  const std::string longest = sixty + std::string(35, 'x') + "  ab";  // 99 characters
  auto r = RunInChild([&] {
    ReadTextAndPrint("\n" + sixty + "\n" + sixty + "GPSA  \n" + longest + "\n" + EndOfHeader + Record + "\n");
  });
  // An empty line and a 60-dash line both quote nothing, and GPSA keeps its two trailing blanks.
  // The 99-character line, the longest the buffer holds, is quoted from column 60: 99 - 60 = 39
  // characters.
  EXPECT_PROCESS(r,
                 UnknownLabelWarning("") + UnknownLabelWarning("") + UnknownLabelWarning("GPSA  ") +
                     UnknownLabelWarning(longest.substr(60)) + "alfa 0 0 0 0\nbeta 0 0 0 0\nleaps 0\nnext " +
                     Record + "\n",
                 "", 0);
}

TEST(IonKlobucharRead, GlonassHeaderEndsTheProgram) {
  auto r = RunInChild([] {
    ReadFixtureAndPrint("klob_glonass_header.nav");
    std::cout << "after the reader";
  });
  // Exit status 1 and no "after the reader": the type error ends the process inside operator>>.
  EXPECT_PROCESS(r, "", KlobucharError("FILE VERSION IS NOT \"NAVIGATION DATA\"!!"), 1);
}

struct TypeCase {
  const char* typeField;  // from column 20
  bool accepted;
};
TEST(IonKlobucharRead, TypeTestLooksAtTheFirstLetterOfTheTrimmedType) {
  // Only an uppercase N, after leading blanks are skipped, is accepted; lowercase n, an empty
  // field and other letters end the program.
  const TypeCase cases[] = {{"N: GPS NAV DATA", true},
                            {"NAVIGATION DATA", true},
                            {"   N: GPS NAV", true},
                            {"G: GLONASS NAV DATA", false},
                            {"", false},
                            {"n: gps nav data", false},
                            {"O: OBSERVATION DATA", false}};
  for (const auto& c : cases) {
    std::string version = Line("     2.11           " + std::string(c.typeField), "RINEX VERSION / TYPE");
    auto r = RunInChild([&] { ReadText(version + EndOfHeader); });
    if (c.accepted)
      EXPECT_PROCESS(r, "", "", 0);
    else
      EXPECT_PROCESS(r, "", KlobucharError("FILE VERSION IS NOT \"NAVIGATION DATA\"!!"), 1);
  }
  // Without a version line there is nothing to test.
  auto r = RunInChild([] { ReadText(Line("    18", "LEAP SECONDS") + EndOfHeader); });
  EXPECT_PROCESS(r, "", "", 0);
}

TEST(IonKlobucharRead, EndOfInputBeforeEndOfHeaderKeepsWhatWasRead) {
  // The fixture's last line has no line end and is read all the same.
  auto r = RunInChild([] { ReadFixtureAndPrint("klob_no_end_of_header.nav"); });
  // Values read so far are kept and the run exits 0; no next line is printed because the input is
  // spent.
  EXPECT_PROCESS(r, std::string(FixtureCoefficients) + "leaps 0\n", NoEndOfHeaderWarning, 0);

  auto empty = RunInChild([] { ReadTextAndPrint(""); });
  EXPECT_PROCESS(empty, "alfa 0 0 0 0\nbeta 0 0 0 0\nleaps 0\n", NoEndOfHeaderWarning, 0);
}

TEST(IonKlobucharRead, OverlongLineIsHandledByItsFirst99CharactersThenReadingStops) {
  // The ION ALPHA line is read; the ION BETA line after it is not.
  auto r = RunInChild([] { ReadFixtureAndPrint("klob_overlong_line.nav"); });
  // The rest of the overlong line past its 99th character is left in the stream and prints as the
  // next line.
  EXPECT_PROCESS(r,
                 "alfa 2.235e-08 7.451e-09 -1.192e-07 -5.96e-08\nbeta 0 0 0 0\nleaps 0\n"
                 "next s line past the ninety-nine characters of the buffer\n",
                 LineTooLongWarning, 0);
}

TEST(IonKlobucharRead, LineOf99CharactersStillFitsTheBuffer) {
  const std::string leaps = Line("    18", "LEAP SECONDS");
  const std::string fits = std::string(99, 'x');
  const std::string tooLong = std::string(60, '-') + std::string(140, 'y');
  auto r = RunInChild([&] { ReadTextAndPrint(fits + "\n" + leaps + EndOfHeader); });
  // 99 characters fit: the line draws only the unknown-label warning for its 39 characters past
  // column 60, and the LEAP SECONDS line after it is read.
  EXPECT_PROCESS(r, UnknownLabelWarning(std::string(39, 'x')) + "alfa 0 0 0 0\nbeta 0 0 0 0\nleaps 18\n", "",
                 0);

  // A 200-character line: its first 99 are handled, 39 of them quoted. Reading then stops with a
  // warning, so leaps stays 0 and the remaining 200 - 99 = 101 characters are the next line.
  auto t = RunInChild([&] { ReadTextAndPrint(tooLong + "\n" + leaps + EndOfHeader); });
  EXPECT_PROCESS(t,
                 UnknownLabelWarning(std::string(39, 'y')) + "alfa 0 0 0 0\nbeta 0 0 0 0\nleaps 0\nnext " +
                     std::string(101, 'y') + "\n",
                 LineTooLongWarning, 0);

  // An overlong END OF HEADER line still ends the header as it should.
  auto e =
      RunInChild([&] { ReadTextAndPrint(leaps + EndOfHeader.substr(0, 73) + std::string(50, ' ') + "\n"); });
  // 60 blanks and the 13-character label make 73 characters, then 50 blanks: 123 in all. The first
  // 99 hold the label, so the header ends with no warning, and the last 123 - 99 = 24 blanks are
  // the next line.
  EXPECT_PROCESS(e, "alfa 0 0 0 0\nbeta 0 0 0 0\nleaps 18\nnext " + std::string(24, ' ') + "\n", "", 0);
}

TEST(IonKlobucharRead, CoefficientThatIsNotANumberEndsTheProgram) {
  struct Case {
    const char* label;
    const char* fields;
    const char* message;
  };
  const Case cases[] = {
      {"ION ALPHA", "       nan-07", "ION ALPHA VALUE IS NOT A FINITE NUMBER!!"},
      {"ION BETA", "    0.1413D+06  0.1000D999", "ION BETA VALUE IS NOT A FINITE NUMBER!!"},
  };
  for (const auto& c : cases) {
    auto r = RunInChild([&] { ReadText(Line(c.fields, c.label) + EndOfHeader); });
    // A NaN field, or one that overflows such as the D999 exponent placed after a valid value,
    // ends the program with an error naming the label.
    EXPECT_PROCESS(r, "", KlobucharError(c.message), 1);
  }
}

namespace {

const std::string Zeros = "  0.0000D+00  0.0000D+00  0.0000D+00  0.0000D+00";
const std::string Alfa0 = "  0.1000D-07  0.0000D+00  0.0000D+00  0.0000D+00";
// Obliquity factor at the zenith: 1 + 16 (0.53 - 0.5)^3.
const double SFZenith = 1.000432;
const double C = 299792458;
// The 5e-9 s night delay times the zenith obliquity, in metres: 1.000432 * 5e-9 * 299792458 =
// 1.4996098.
const double NightZenith = SFZenith * 5e-9 * C;

}  // namespace

// Latitude fi, longitude la, elevation and azimuth in degrees, second of day, and the expected
// delay in metres.
struct DelayCase {
  const std::string* alfa;
  double fi, la, elev, azimuth, sod, metres;
};
TEST(IonKlobucharCalcSkyLag, WorkedValues) {
  // Zero alpha gives amplitude 0, so every place and time yields the night value. With Alfa0 at 46
  // N, 15 E and 46800 s the local time is 46800 + 15 / 180 * 43200 = 50400 s, the peak. The delay
  // there is 1.000432 * (5e-9 + 1e-8) * 299792458 = 4.4988295, and 30 degrees elevation raises it
  // to 7.8889319.
  const DelayCase cases[] = {
      {&Zeros, 46, 15, 90, 0, 46800, 1.4996098},  {&Zeros, -33, -70, 90, 270, 0, 1.4996098},
      {&Zeros, 0, 0, 90, 0, 86399.5, 1.4996098},  {&Alfa0, 46, 15, 90, 0, 46800, 4.4988295},
      {&Alfa0, 46, 15, 30, 90, 46800, 7.8889319},
  };
  for (const auto& c : cases) {
    IonKlobuchar hd = WithCoefficients(*c.alfa, Zeros);
    EXPECT_NEAR(hd.CalcSkyLag(c.fi, c.la, c.elev, c.azimuth, c.sod), c.metres, 1e-7)
        << c.fi << " " << c.la << " " << c.elev << " " << c.azimuth << " " << c.sod;
  }
  EXPECT_NEAR(NightZenith, 1.4996098, 1e-7);
}

TEST(IonKlobucharCalcSkyLag, PiercePointLatitudeIsLimitedNearThePoles) {
  // With A = 0.5e-8 + 1e-8 fim, at longitude 21.06 degrees, where the
  // geomagnetic term vanishes (la1 - 1.617 = -1.5 semicircles), and at 14 h
  // local time at the pierce point, the delay shows fim = fi1.
  IonKlobuchar hd = WithCoefficients("  0.5000D-08  0.1000D-07  0.0000D+00  0.0000D+00", Zeros);
  // 21.06 degrees is 0.117 semicircles, so the pierce point's local time is 43200 * 0.117 + sod =
  // 50400 s, where the cosine term is 1.
  const double la = 21.06, sod = 50400 - 43200 * 0.117;
  const double north = SFZenith * (5e-9 + 0.5e-8 + 1e-8 * 0.416) * C;
  const double south = SFZenith * (5e-9 + 0.5e-8 - 1e-8 * 0.416) * C;
  for (double fi : {75.0, 80.0, 89.9}) EXPECT_NEAR(hd.CalcSkyLag(fi, la, 90, 0, sod), north, 1e-7) << fi;
  for (double fi : {-75.0, -80.0, -89.9}) EXPECT_NEAR(hd.CalcSkyLag(fi, la, 90, 0, sod), south, 1e-7) << fi;
  // 74 degrees plus the pierce-point offset stays below 0.416 semicircles.
  EXPECT_LT(hd.CalcSkyLag(74, la, 90, 0, sod), north - 0.005);
  // At longitude 111.06 degrees (la1 - 1.617 = -1) the geomagnetic term is
  // -0.064 semicircles.
  EXPECT_NEAR(hd.CalcSkyLag(80, 111.06, 90, 0, 50400 - 43200 * 0.617),
              SFZenith * (5e-9 + 0.5e-8 + 1e-8 * (0.416 - 0.064)) * C, 1e-7);

  // Without alfa[0] the southern amplitude is negative and taken as 0.
  IonKlobuchar slope = WithCoefficients("  0.0000D+00  0.1000D-07  0.0000D+00  0.0000D+00", Zeros);
  // The amplitude 1e-8 * (-0.416) is below zero, so only the night value remains.
  EXPECT_NEAR(slope.CalcSkyLag(-80, la, 90, 0, sod), NightZenith, 1e-7);
}

TEST(IonKlobucharCalcSkyLag, NightTimeFormulaFromPhase157On) {
  // Period 80000 s; at longitude 0 and the zenith the local time is the
  // second of day, and these two seconds of day give x = +1.57 and -1.57.
  IonKlobuchar hd = WithCoefficients(Alfa0, "  0.8000D+05  0.0000D+00  0.0000D+00  0.0000D+00");
  const double night = hd.CalcSkyLag(0, 0, 90, 0, 0);
  EXPECT_NEAR(night, NightZenith, 1e-7);
  const double dayTerm = 1 - 1.57 * 1.57 / 2 + std::pow(1.57, 4) / 24;
  // Both seconds of day make |x| exactly 1.57 in double, as the ASSERT checks, and there the night
  // value is used. The next double toward 50400 gives |x| below 1.57 and adds the day series 1 -
  // x^2/2 + x^4/24.
  for (double sod : {0x1.12f5dc60d1afdp+16, 0x1.db288e7cb940cp+14}) {
    const double x = (sod - 50400) * 6.283185307179586 / 80000;
    ASSERT_EQ(std::fabs(x), 1.57) << std::hexfloat << sod;
    EXPECT_EQ(hd.CalcSkyLag(0, 0, 90, 0, sod), night) << sod;
    const double inside = std::nextafter(sod, 50400.0);
    ASSERT_LT(std::fabs((inside - 50400) * 6.283185307179586 / 80000), 1.57) << std::hexfloat << inside;
    EXPECT_NEAR(hd.CalcSkyLag(0, 0, 90, 0, inside) - night, SFZenith * 1e-8 * dayTerm * C, 1e-7) << sod;
  }
}

struct WrapCase {
  double la, sod;    // a pierce point whose local time needs the correction
  double sodAtZero;  // the same local time at longitude 0
  const char* beta;
};
TEST(IonKlobucharCalcSkyLag, LocalTimeWrapsBothWays) {
  // Local time is sod + la / 180 * 43200 folded into one day: 122400 becomes 36000, 86400 becomes
  // 0 and -36000 becomes 50400. The second case takes a 1e6 s period, so that local time 0 stays
  // in the day phase at x = -50400 * 2 pi / 1e6, about -0.32.
  const WrapCase cases[] = {
      {180, 79200, 36000, "  0.0000D+00  0.0000D+00  0.0000D+00  0.0000D+00"},  // 122400 s
      {180, 43200, 0, "  0.1000D+07  0.0000D+00  0.0000D+00  0.0000D+00"},      // exactly 86400 s
      {-180, 7200, 50400, "  0.0000D+00  0.0000D+00  0.0000D+00  0.0000D+00"},  // -36000 s
  };
  for (const auto& c : cases) {
    IonKlobuchar hd = WithCoefficients(Alfa0, c.beta);
    const double wrapped = hd.CalcSkyLag(0, c.la, 90, 0, c.sod);
    EXPECT_EQ(wrapped, hd.CalcSkyLag(0, 0, 90, 0, c.sodAtZero)) << c.la << " " << c.sod;
    // Without the correction the phase would lie in the night.
    EXPECT_GT(wrapped, NightZenith + 0.01) << c.la << " " << c.sod;
  }
  IonKlobuchar hd = WithCoefficients(Alfa0, Zeros);
  // At longitude -180 and 7200 s the folded local time is 50400 s, the peak, giving the worked
  // Alfa0 zenith delay.
  EXPECT_NEAR(hd.CalcSkyLag(0, -180, 90, 0, 7200), 4.4988295, 1e-7);
}
