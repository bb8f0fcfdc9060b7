/*
 * Exercises the command-line argument parsers: each one reads the value that starts at position
 * npos of an argument, where npos is usually 2, just past a prefix such as "-i". Accepted values
 * are compared with expected fields, and each case also shows what a missing value or a position
 * past the end gives. Refused input must end the program, so those cases run in a child process
 * through RunInChild. EXPECT_PROCESS then compares both output streams and exit status 1 exactly.
 * Program error reports are expected on standard error, while the matrix and ymdhms class reports
 * are expected on standard output.
 */
#include "PROGINC/ParseArgument.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <string>
#include <vector>

#include "ProcessRun.h"
#include "Reports.h"

using skylagtest::RunInChild;

namespace {

std::string ProgramErrorReport(const std::string& message) { return skylagtest::ProgramErrorReport("SkyLag", message); }

std::string ymdhmsReport(const std::string& message) { return skylagtest::ClassReport("ymdhms", message); }

const std::string rule(60, '*');
// Rebuilds the whole report for an operator() error in matrix: the detail line between two rules
// of 60 asterisks, followed by the exit notice.
std::string MatrixReport(const std::string& detail) {
  return "\n" + rule + "\nMATRIX::ERROR:\n\n\tOperator:   ()\n" + detail + "\n\n" + rule + "\nExiting program...\n\n";
}

}  // namespace

struct FileNameCase { const char* arg; int npos; const char* name; };
TEST(ParseFileName, CopiesTheValueText) {
  // A position past the end, as in "-" or "-ix" read from 9, gives an empty name. Spaces inside
  // the value are kept.
  const FileNameCase cases[] = {
      {"-iabcd0150.19i", 2, "abcd0150.19i"}, {"-i", 2, ""}, {"-", 2, ""}, {"-ix", 9, ""}, {"-i a b", 2, " a b"},
  };
  for (const auto& c : cases) {
    const std::string arg(c.arg);  // no slack after the NUL
    // The "stale" prefill shows that the output is overwritten even when the result is empty.
    char file[512] = "stale";
    ParseFileName(arg.c_str(), file, c.npos);
    EXPECT_STREQ(file, c.name) << c.arg;
    std::string held = "stale";
    ParseFileName(arg.c_str(), held, c.npos);
    EXPECT_EQ(held, c.name) << c.arg;
  }
}

TEST(ParseFileName, ValueThatFillsTheArrayExactly) {
  // Eight chars hold seven characters and the NUL, so "1234567" just fits.
  char file[8];
  ParseFileName("-i1234567", file, 2);
  EXPECT_STREQ(file, "1234567");
}

TEST(ParseFileName, LongerValueIsRefusedNotCut) {
  auto r = RunInChild([] {
    char file[8];
    ParseFileName("-i12345678", file, 2);
    std::cout << "went on";
  });
  // "went on" never appears on standard output, so the program ended inside ParseFileName. The
  // report gives the room left for characters, 7, and quotes the option prefix.
  EXPECT_PROCESS(r, "", ProgramErrorReport("ARGUMENT VALUE LONGER THAN 7 CHARACTERS [-i]!"), 1);
}

TEST(ParseFileName, StringHoldsAnyLength) {
  // The std::string overload has no limit: 5000 characters come back whole.
  const std::string name(5000, 'n');
  std::string held;
  ParseFileName(("-i" + name).c_str(), held, 2);
  EXPECT_EQ(held, name);
}

TEST(GetFileName, SetsTheFlagAndEchoesInVerboseMode) {
  auto r = RunInChild([] {
    char file[64];
    bool isFile = false, verbose = true;
    GetFileName("-iabc.19n", file, isFile, verbose, 2, "Input file: ");
    std::cout << file << " " << isFile;
    std::string quiet;
    bool isQuiet = false, silent = false;
    GetFileName("-odef", quiet, isQuiet, silent, 2, "Output file: ");
    std::cout << " " << quiet << " " << isQuiet;
  });
  // In both calls the flag is set. Only the verbose call writes prefix, name and "!" to standard
  // error.
  EXPECT_PROCESS(r, "abc.19n 1 def 1", "Input file: abc.19n!\n", 0);

  auto refused = RunInChild([] {
    char file[4];
    bool isFile = false, verbose = true;
    GetFileName("-iabcd", file, isFile, verbose, 2, "Input file: ");
  });
  // An array of 4 leaves room for 3 characters.
  EXPECT_PROCESS(refused, "", ProgramErrorReport("ARGUMENT VALUE LONGER THAN 3 CHARACTERS [-i]!"), 1);
}

struct NumberCase { const char* arg; int npos; double value; };
TEST(ParseFloat, NearestFloatOfTheDouble) {
  // The float nearest to 46.1 is not the double 46.1.
  EXPECT_EQ(static_cast<double>(ParseFloat("-f46.1", 2)), 46.099998474121094);
  // Leading spaces are skipped and trailing text is ignored. Text without a number, or a position
  // past the end, gives 0.
  const NumberCase cases[] = {
      {"-f46.1", 2, 46.1}, {"-f", 2, 0}, {"-fnorth", 2, 0}, {"-f-12.5e1", 2, -125}, {"-f 7", 2, 7},
      {"-f15.5deg", 2, 15.5}, {"-f3", 7, 0}, {"-f0.1", 2, 0.1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseFloat(std::string(c.arg).c_str(), c.npos), static_cast<float>(c.value)) << c.arg;
    EXPECT_EQ(ParseDouble(std::string(c.arg).c_str(), c.npos), c.value) << c.arg;
  }
}

// FLT_MAX as usually printed lies above FLT_MAX, short of the halfway point
// to 2^128. The float form of ParseSigPpm rounds its second number alike (its
// first ends at the 'e' of an exponent).
struct TopOfFloatCase { const char* text; float value; };
TEST(ParseFloat, TopOfTheFloatRangeRoundsToNearest) {
  const float inf = std::numeric_limits<float>::infinity();
  // 0x1.ffffffp127 is 2^128 - 2^103, exactly halfway between FLT_MAX (2^128 - 2^104) and 2^128.
  // Ties go to even, so it becomes infinity.
  const TopOfFloatCase cases[] = {
      {"3.4028235e38", FLT_MAX}, {"-3.4028235e38", -FLT_MAX}, {"0x1.ffffffp127", inf}, {"-1e39", -inf},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseFloat(("-f" + std::string(c.text)).c_str(), 2), c.value) << c.text;
    float sig = -1, ppm = -1;
    // "1," comes first so that the text under test is ParseSigPpm's second number.
    ParseSigPpm(("-x1," + std::string(c.text)).c_str(), sig, ppm);
    EXPECT_EQ(ppm, c.value) << c.text;
  }
}

struct IntegerCase { const char* arg; int npos; int value; };
TEST(ParseInteger, LeadingWholeNumber) {
  // Reading stops at the first character that is not a digit, so "12.9" gives 12. A case with npos
  // -5 still reads 12 from "12".
  const IntegerCase cases[] = {
      {"-#24", 2, 24}, {"-#x", 2, 0}, {"-#-3", 2, -3}, {"-#12.9", 2, 12}, {"-#", 2, 0}, {"-", 2, 0}, {"12", -5, 12},
      // Decimal always: a leading 0 is no octal, and 0x no hexadecimal.
      {"-#010", 2, 10}, {"-#0x3", 2, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseInteger(std::string(c.arg).c_str(), c.npos), c.value) << c.arg;
  EXPECT_EQ(ParseInteger("-#2147483647", 2), 2147483647);
  // Written as -2147483647 - 1 because 2147483648 on its own is no int literal.
  EXPECT_EQ(ParseInteger("-#-2147483648", 2), -2147483647 - 1);
}

// atoi and sscanf's %d would wrap these into other, plausible values.
struct OutOfRangeCase { const char* arg; bool time; };
TEST(ParseIntegerAndHMS, WholeNumbersBeyondIntAreRefused) {
  // "0122222222222" is out of range when read as decimal. For ParseHMS, an hour or minute of 2^32
  // is refused just as an hour below INT_MIN is.
  const OutOfRangeCase cases[] = {
      {"-#2147483648", false}, {"-#-2147483649", false}, {"-#0122222222222", false}, {"-#99999999999999999999999", false},
      {"-t4294967296:00:00", true}, {"-t0:4294967296:00", true}, {"-t-2147483649", true},
      {"-t99999999999999999999999", true},
  };
  for (const auto& c : cases) {
    auto r = RunInChild([&] {
      if (c.time)
        ParseHMS(c.arg, 2);
      else
        ParseInteger(c.arg, 2);
    });
    const std::string what = c.time ? "TIME OF DAY" : "WHOLE NUMBER";
    // The report quotes the whole argument and names the kind of field after the parser: ParseHMS
    // or ParseInteger.
    EXPECT_PROCESS(r, "", ProgramErrorReport(what + " OUT OF RANGE [" + c.arg + "]!"), 1);
  }
}

struct StringCase { const char* arg; char c; const char* text; };
TEST(ParseString, TextAfterTheFirstOccurrence) {
  // Only the first separator counts, so "a=b=c" gives "b=c". A separator of '\0' finds the
  // terminator and gives an empty text.
  const StringCase cases[] = {
      {"-xkey=value", '=', "value"}, {"a=b=c", '=', "b=c"}, {"-xkey=", '=', ""},
      {"-xkey", '=', "stale"},  // no '=': untouched
      {"-xkey", '\0', ""},     {"-xkey", '-', "xkey"},
  };
  for (const auto& c : cases) {
    char text[32] = "stale";
    ParseString(std::string(c.arg).c_str(), text, c.c);
    EXPECT_STREQ(text, c.text) << c.arg << " " << c.c;
    std::string held = "stale";
    ParseString(std::string(c.arg).c_str(), held, c.c);
    EXPECT_EQ(held, c.text) << c.arg << " " << c.c;
  }
}

TEST(ParseString, LongerTextIsRefused) {
  auto r = RunInChild([] {
    char text[4];
    ParseString("-xname=abcd", text, '=');
  });
  // The report quotes the argument up to and including the separator.
  EXPECT_PROCESS(r, "", ProgramErrorReport("ARGUMENT VALUE LONGER THAN 3 CHARACTERS [-xname=]!"), 1);
}

struct DateCase {
  const char* arg;
  unsigned short year, month, day, hour, minute;
  long double second;
};
TEST(ParseDate, FieldsAreFixedColumns) {
  // Fields sit at fixed offsets from npos: year +0, month +5, day +8, hour +11, minute +14,
  // seconds from +17. For "-d2019-1-15-12:00:00", the day column holds "5-" and the hour column
  // holds "2:", which gives 5 and 2. Any character can separate the fields.
  const DateCase cases[] = {
      {"-d2019-01-15-12:30:45.5", 2019, 1, 15, 12, 30, 45.5L},
      {"-d2019-01-15", 2019, 1, 15, 0, 0, 0},
      {"-d2019.01.15.12.00.00", 2019, 1, 15, 12, 0, 0},
      {"-d2019x01x15x12x00x07", 2019, 1, 15, 12, 0, 7},
      // A month of one digit shifts every later column.
      {"-d2019-1-15-12:00:00", 2019, 1, 5, 2, 0, 0},
      {"-d2016-02-29-23:59:59.999", 2016, 2, 29, 23, 59, static_cast<long double>(59.999)},
      {"-d2019-01-15-12:30:4", 2019, 1, 15, 12, 30, 4},
      // Seconds longer than nine characters are read whole, as a double.
      {"-d2019-01-15-12:30:45.123456789012", 2019, 1, 15, 12, 30, static_cast<long double>(45.123456789012)},
  };
  for (const auto& c : cases) {
    // Filled with 6s so that fields missing from the argument show as reset to zero, not as left
    // alone.
    ymdhms t(2000, 6, 6, 6, 6, 6);
    ParseDate(std::string(c.arg).c_str(), t, 2);
    EXPECT_EQ(t.GetYear(), c.year) << c.arg;
    EXPECT_EQ(t.GetMonth(), c.month) << c.arg;
    EXPECT_EQ(t.GetDay(), c.day) << c.arg;
    EXPECT_EQ(t.GetHour(), c.hour) << c.arg;
    EXPECT_EQ(t.GetMinute(), c.minute) << c.arg;
    EXPECT_EQ(t.GetSecond(), c.second) << c.arg;
  }
}

struct BadDateCase { const char* arg; const char* message; };
TEST(ParseDate, FirstFailingFieldEndsTheProgram) {
  const BadDateCase cases[] = {
      {"-d2019-01", "DAY not valid"},                 // the day column is empty
      {"-d19-01-15-00:00:00", "YEAR not valid"},      // never widened from two digits
      {"-d1900-13-15-00:00:00", "YEAR not valid"},    // the year before the month
      {"-d2019-13-15", "MONTH not valid"},
      {"-d2019--1-15", "MONTH not valid"},            // -1 wraps to 65535
      {"-d2017-02-29", "DAY not valid"},              // against the year and month set
      {"-d2019-01-15-60:00:00", "HOUR not valid"},
      {"-d2019-01-15-12:60:00", "MINUTE not valid"},
      {"-d2019-01-15-12:00:60", "SECOND not valid"},
      {"-d2019-01-15-12:00:-0.5", "SECOND not valid"},
      {"-d", "YEAR not valid"},
  };
  for (const auto& c : cases) {
    auto r = RunInChild([&c] {
      ymdhms t;
      ParseDate(c.arg, t, 2);
      std::cout << "went on";
    });
    // The ymdhms report arrives on standard output. "went on" is missing, so the run ended at the
    // first bad field.
    EXPECT_PROCESS(r, ymdhmsReport(c.message), "", 1);
  }
}

TEST(ParseDate, SixtyHoursPassLikeTheClassCheck) {
  ymdhms t;
  // An hour of 59 passes here, while 60 is refused in the test above.
  ParseDate("-d2019-01-15-59:00:00", t, 2);
  EXPECT_EQ(t.GetHour(), 59);
}

TEST(ParseYMD, DateWithMidnight) {
  ymdhms t(2000, 6, 6, 6, 6, 6);
  // Only the date columns are read: the time text is ignored and set to midnight.
  ParseYMD("-x2019-01-15-12:30:45", t, 2);
  EXPECT_EQ(t.GetYear(), 2019);
  EXPECT_EQ(t.GetMonth(), 1);
  EXPECT_EQ(t.GetDay(), 15);
  EXPECT_EQ(t.GetHour(), 0);
  EXPECT_EQ(t.GetMinute(), 0);
  EXPECT_EQ(t.GetSecond(), 0.0L);

  auto r = RunInChild([] {
    ymdhms d;
    ParseYMD("-x2019-02-30", d, 2);
  });
  EXPECT_PROCESS(r, ymdhmsReport("DAY not valid"), "", 1);
}

struct HMSCase { const char* arg; int npos; long double seconds; };
TEST(ParseHMS, SecondsOfDayWithoutRangeTest) {
  // The result is hours * 3600 + minutes * 60 + seconds: "1:2:3.5" gives 3600 + 120 + 3.5 =
  // 3723.5. There is no range test, so 25 hours and negative hours come through.
  const HMSCase cases[] = {
      {"-t12:00:00", 2, 43200}, {"-t1:2:3.5", 2, 3723.5L}, {"-t24:00:00", 2, 86400}, {"-tnoon", 2, 0},
      {"-t12", 2, 43200},       {"-t12:30", 2, 45000},     {"-t25:00:00", 2, 90000}, {"-t-1:00:00", 2, -3600},
      {"-t", 2, 0},             {"-t1:00", 9, 0},
      // The seconds are read as a long double, not as a double.
      {"-t0:0:0.1", 2, 0.1L},
      // Longer than 31 characters: read whole.
      {"-t0:0:1.0000000000000000000000000000000000000001", 2, 1},
      {"-t00000000000000000000000000000000000001:00:00", 2, 3600},
      {"-t2147483647", 2, 2147483647.0L * 3600},
      // Hours and minutes are decimal whatever zeros lead them: 08 and 09 are
      // no octal numbers, and 010 would be 8.
      {"-t08:30:00", 2, 30600}, {"-t010", 2, 36000}, {"-t0:09:00", 2, 540}, {"-t0:010", 2, 600},
      // A field is read only after the one before it and its colon.
      {"-t12:x:30", 2, 43200}, {"-t12 :30", 2, 43200}, {"-t1:2: 3", 2, 3723}, {"-t1: 2:3", 2, 3723},
      // Any other character after a field ends the time there.
      {"-t12h30", 2, 43200}, {"-t12:30h15", 2, 45000},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseHMS(std::string(c.arg).c_str(), c.npos), c.seconds) << c.arg;
}

struct SatListCase { const char* arg; std::vector<int> prn; };
TEST(ParseSatList, ThreeCharacterIdentifiers) {
  // G adds 0, R adds 100 and E adds 200 to the two digits: G05 is 5, R12 is 112, E01 is 201. A
  // trailing identifier of fewer than three characters is dropped.
  const SatListCase cases[] = {
      {"-xG05R12E01", {5, 112, 201}}, {"-xG05R1", {5}}, {"-xG0", {}}, {"-x", {}},
      {"-xS33J02", {33, 2}},  // other systems add nothing
  };
  for (const auto& c : cases) {
    matrix<unsigned short> prn;
    ParseSatList(std::string(c.arg).c_str(), prn, 2);
    ASSERT_EQ(prn.NRow(), static_cast<long>(c.prn.size())) << c.arg;
    for (size_t k = 0; k < c.prn.size(); ++k) EXPECT_EQ(prn(k, 0), c.prn[k]) << c.arg << " " << k;
    matrix<short> sprn;
    ParseSatList(std::string(c.arg).c_str(), sprn, 2);
    ASSERT_EQ(sprn.NRow(), static_cast<long>(c.prn.size())) << c.arg;
    for (size_t k = 0; k < c.prn.size(); ++k) EXPECT_EQ(sprn(k, 0), c.prn[k]) << c.arg << " " << k;
  }
}

TEST(ParseSatList, EmptyListLeavesAMatrixOfNoRowsAndOneColumn) {
  auto r = RunInChild([] {
    matrix<unsigned short> prn(2, 1, 7);
    ParseSatList("-xG0", prn, 2);
    prn(0);
  });
  // The empty result is a matrix of 0 rows and 1 column, so reading element 0 ends the program
  // with the "not set" report.
  EXPECT_PROCESS(r, MatrixReport("Matrix is not set:  [    0,    1]"), "", 1);
}

TEST(ParseSatList, ListBeyondNinetyNineSatellitesIsHeldWhole) {
  std::string arg = "-x";
  for (int k = 0; k < 150; ++k) arg += (k % 3 == 0 ? "G" : k % 3 == 1 ? "R" : "E") + std::to_string(10 + k % 90);
  matrix<unsigned short> prn;
  ParseSatList(arg.c_str(), prn, 2);
  ASSERT_EQ(prn.NRow(), 150);
  EXPECT_EQ(prn(0), 10);
  // Entry 149 is E, since 149 % 3 is 2, and its digits are 10 + 149 % 90 = 69, which gives 269.
  EXPECT_EQ(prn(149), 200 + 10 + 149 % 90);
}

TEST(ParseSatList, DigitsAreNotTested) {
  // The two characters after the system letter are taken as digits unchecked.
  matrix<short> prn;
  ParseSatList("-xG-1", prn, 2);
  // The digit code is subtracted from each character: '-' gives -3 and '1' gives 1, so -3 * 10 + 1
  // = -29.
  EXPECT_EQ(prn(0), -29);
}

struct TwoNumbersCase { const char* arg; double first, second; };
TEST(ParseSigPpm, TwoNumbersSplitAtTheFirstOtherCharacter) {
  // A leading minus ends the first number at once, so "-3,2" gives 0 and 3. ".5e3" splits at the
  // 'e'. ParseIncXY reads the same cases into doubles.
  const TwoNumbersCase cases[] = {
      {"-x3.5,2", 3.5, 2}, {"-x3.5", 3.5, 0}, {"-x-3,2", 0, 3},  {"-x0.1/0.2", 0.1, 0.2},
      {"-x", 0, 0},        {"-", 0, 0},       {"-x5,-2.5", 5, -2.5}, {"-x.5e3", 0.5, 3},
      {"-x" "1234567890123456789012345678901234567890123456789012345678901234567890,7",
       1234567890123456789012345678901234567890123456789012345678901234567890.0, 7},
  };
  for (const auto& c : cases) {
    const std::string arg(c.arg);
    float sig = -1, ppm = -1;
    ParseSigPpm(arg.c_str(), sig, ppm);
    EXPECT_EQ(sig, static_cast<float>(c.first)) << c.arg;
    EXPECT_EQ(ppm, static_cast<float>(c.second)) << c.arg;
    long double lsig = -1, lppm = -1;
    ParseSigPpm(arg.c_str(), lsig, lppm, 2);
    EXPECT_EQ(lsig, static_cast<long double>(c.first)) << c.arg;
    EXPECT_EQ(lppm, static_cast<long double>(c.second)) << c.arg;
    double ix = -1, iy = -1;
    ParseIncXY(arg.c_str(), ix, iy);
    EXPECT_EQ(ix, c.first) << c.arg;
    EXPECT_EQ(iy, c.second) << c.arg;
  }
}

TEST(ParseSigPpm, LongDoubleFormFromItsPosition) {
  long double sig = -1, ppm = -1;
  // Starts reading at position 5, just past "-sig=". A position past the end gives zero for both
  // numbers.
  ParseSigPpm("-sig=2.5:1", sig, ppm, 5);
  EXPECT_EQ(sig, 2.5L);
  EXPECT_EQ(ppm, 1.0L);
  ParseSigPpm("-x", sig, ppm, 9);
  EXPECT_EQ(sig, 0.0L);
  EXPECT_EQ(ppm, 0.0L);
}

struct NodesCase { const char* arg; double x0, xn, dx; };
TEST(Parse1DNodes, ThreeNumbersWithOneSeparatorEach) {
  // One character is skipped after each number, and an empty field gives 0. Of "1,2,3,4" only the
  // first three are kept.
  const NodesCase cases[] = {
      {"-x0/10.5/0.25", 0, 10.5, 0.25}, {"-x-5/5", -5, 5, 0}, {"-x", 0, 0, 0}, {"-", 0, 0, 0},
      {"-x/5/1", 0, 5, 1},              {"-x1//3", 1, 0, 3},  {"-x1--2/3", 1, 3, 0}, {"-x1,2,3,4", 1, 2, 3},
  };
  for (const auto& c : cases) {
    double x0 = -1, xn = -1, dx = -1;
    Parse1DNodes(std::string(c.arg).c_str(), x0, xn, dx);
    EXPECT_EQ(x0, c.x0) << c.arg;
    EXPECT_EQ(xn, c.xn) << c.arg;
    EXPECT_EQ(dx, c.dx) << c.arg;
  }
}

struct PrintOptCase { const char* arg; int pos; short nA, nD; };
TEST(ParsePrintOpt, TwoIntegersWithOneCharacterBetween) {
  const PrintOptCase cases[] = {
      {"-x10.3", 2, 10, 3}, {"-x10", 2, 10, 0},  {"-x-3.2", 2, -3, 3}, {"-x", 2, 0, 0},
      {"-x7:12", 2, 7, 12}, {"-x70000.1", 2, static_cast<short>(70000), 1}, {"-x10.3", 8, 0, 0},
  };
  for (const auto& c : cases) {
    short nA = -1, nD = -1;
    ParsePrintOpt(std::string(c.arg).c_str(), nA, nD, c.pos);
    EXPECT_EQ(nA, c.nA) << c.arg;
    EXPECT_EQ(nD, c.nD) << c.arg;
  }
}

struct ListCase { const char* text; std::vector<long> ints; std::vector<double> reals; };
TEST(ParseListOfNumbers, CountAndValues) {
  // Integer lists truncate ("3.5" gives 3). 'e' separates numbers, so "1e5" is two of them. "--5"
  // and "-.5" count none.
  const ListCase cases[] = {
      {"1,-2, 3.5", {1, -2, 3}, {1, -2, 3.5}},
      {"1-2", {1}, {1}},
      {"--5", {}, {}},
      {"-.5", {}, {}},
      {".5,.6", {0, 0}, {0.5, 0.6}},
      {"1e5", {1, 5}, {100000, 5}},
      {"7", {7}, {7}},
      {"", {}, {}},
      {"x-", {}, {}},
      {" -5 ; 0.1", {-5, 0}, {-5, 0.1}},
  };
  for (const auto& c : cases) {
    const std::string arg = std::string("-x") + c.text;
    const long n = CountListOfNums(arg.c_str(), 2);
    ASSERT_EQ(n, static_cast<long>(c.ints.size())) << c.text;
    // A count of zero skips parsing: parsing into an empty matrix ends the program, as the next
    // test shows.
    if (n == 0) continue;
    long nList = -7;
    matrix<long> ints(n, 1, -1);
    ParseListofLInts(arg.c_str(), nList, ints, 2);
    matrix<double> reals(n, 1, -1);
    ParseListofDbls(arg.c_str(), nList, reals, 2);
    matrix<long double> longReals(n, 1, -1);
    ParseListofLongDbls(arg.c_str(), nList, longReals, 2);
    // The parsers leave nList as it was. The matrix sized from CountListOfNums carries the count
    // instead.
    EXPECT_EQ(nList, -7) << c.text;
    for (long k = 0; k < n; ++k) {
      EXPECT_EQ(ints(k), c.ints[k]) << c.text << " " << k;
      EXPECT_EQ(reals(k), c.reals[k]) << c.text << " " << k;
      EXPECT_EQ(longReals(k), static_cast<long double>(c.reals[k])) << c.text << " " << k;
    }
  }
}

TEST(ParseListOfNumbers, OneCharacterListStoresElementZeroEvenWhenNoNumber) {
  // With a one-character list, element 0 is written even when it holds no number, so it must
  // exist.
  EXPECT_EQ(CountListOfNums("-xa", 2), 0);
  long nList = 0;
  matrix<long> ints(1, 1, -1);
  ParseListofLInts("-xa", nList, ints, 2);
  EXPECT_EQ(ints(0), 0);
  matrix<double> reals(1, 1, -1);
  ParseListofDbls("-x-", nList, reals, 2);
  EXPECT_EQ(reals(0), 0.0);
  ParseListofDbls("-x", nList, reals, 2);  // an empty list stores nothing
  EXPECT_EQ(reals(0), 0.0);
  ParseListofDbls("-x9", nList, reals, 2);
  EXPECT_EQ(reals(0), 9.0);

  auto r = RunInChild([] {
    long n = 0;
    matrix<long> none;
    ParseListofLInts("-xa", n, none, 2);
  });
  EXPECT_PROCESS(r, MatrixReport("Matrix is not set:  [    0,    0]"), "", 1);
}

TEST(ParseListOfNumbers, MoreNumbersThanTheMatrixHoldsEndsTheProgram) {
  auto r = RunInChild([] {
    long n = 0;
    matrix<double> one(1, 1, 0);
    ParseListofDbls("-x1,2", n, one, 2);
    std::cout << "went on";
  });
  // The second number's index, 1, falls outside the one-row matrix, and the report quotes the
  // index and the range [0, 0].
  EXPECT_PROCESS(r, MatrixReport("Matrix index not in range:     1 -> [    0,    0]"), "", 1);
}

// 800 numbers with a comma after each make 1600 characters after the prefix; entry 523 holds 523 %
// 10 = 3.
TEST(ParseListOfNumbers, ListBeyondTheOldLineLengthIsHeldWhole) {
  std::string arg = "-x";
  for (int k = 0; k < 800; ++k) arg += std::to_string(k % 10) + ",";
  const long n = CountListOfNums(arg.c_str(), 2);
  ASSERT_EQ(n, 800);
  long nList = 0;
  matrix<long> ints(n, 1, -1);
  ParseListofLInts(arg.c_str(), nList, ints, 2);
  EXPECT_EQ(ints(799), 9);
  EXPECT_EQ(ints(523), 3);
}
