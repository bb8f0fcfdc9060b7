/*
 * Exercises the mjd epoch, a day number paired with a second of the day, through gtest. The tests
 * cover which constructors, setters, copies, assignments and reads check the epoch, and which
 * report they give. They also cover the unchecked arithmetic with its day carry, the comparison
 * tolerances, differences, and printing under the process-wide mjdns print settings. Failed checks
 * are seen through ExpectOutcome, which runs a statement and matches the report tagged with the
 * class name, or through RunInChild for a whole process's output. Tests that change
 * mjdns::PrintFormat or NDecSecond hold a PrintSettings, so later tests see the values that were
 * in force before.
 */
#include "GNSS/mjd.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <sstream>
#include <string>

#include "ProcessRun.h"
#include "Reports.h"

using skylagtest::RunInChild;

namespace {

// Builds the expected report text for a message under the class name "mjd", for comparison with a
// child process's standard output.
std::string Report(const std::string& message) { return skylagtest::ClassReport("mjd", message); }

// An empty message requires the statement to finish with no report, which the valid cases below
// rely on.
void ExpectOutcome(const std::function<void()>& statement, const std::string& message) {
  skylagtest::ExpectClassOutcome("mjd", statement, message);
}

// Captures both print settings on construction and writes them back in the destructor, so they are
// restored however the test body leaves its scope.
struct PrintSettings {
  unsigned short format = mjdns::PrintFormat, n = mjdns::NDecSecond;
  ~PrintSettings() {
    mjdns::PrintFormat = format;
    mjdns::NDecSecond = n;
  }
};

// An epoch outside the valid range, as only the unchecked operations make it.
void MakeUnchecked(mjd& m, long day, long double second) {
  // Neither SetSecond nor += on a day count checks anything, as NothingIsChecked shows, so the
  // epoch can hold values the constructor would refuse.
  m.SetSecond(second);
  m += day;
}

}  // namespace

TEST(mjd, DefaultEpochIsUncheckedDayZero) {
  const mjd m;
  EXPECT_EQ(m.GetMJDay(), 0u);
  EXPECT_EQ(m.GetSecond(), 0.0L);
  ExpectOutcome([] { mjd quiet; }, "");
}

struct CheckCase { unsigned long day; long double second; const char* message; };
TEST(mjdCheck, DayThenSecond) {
  // Each case pairs a raw day and second with the expected first failing check. The day is judged
  // before the second, so {200000, 86400} reports the day. Valid days run from 0 to 199999, and
  // valid seconds from 0 up to but not including 86400. A NaN second fails.
  const CheckCase cases[] = {
      {0, 0, ""},
      {199999, 86399.999L, ""},
      {200000, 0, "MJDAY not valid"},
      {58000, 86400, "SECOND not valid"},
      {58000, -0.001L, "SECOND not valid"},
      {58000, std::numeric_limits<long double>::quiet_NaN(), "SECOND not valid"},
      {200000, 86400, "MJDAY not valid"},
      // Beyond 32 bits the day must not wrap round to 58000.
      {4294967296UL + 58000, 0, "MJDAY not valid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.day));
    // The constructor and Set must give the same verdict for every case.
    ExpectOutcome([&] { mjd m(c.day, c.second); }, c.message);
    ExpectOutcome([&] { mjd m; m.Set(c.day, c.second); }, c.message);
  }
  ExpectOutcome([] { mjd().SetMJDay(200000); }, "MJDAY not valid");
  // The child writes a partial line first; the expected output is that text with the report
  // appended straight after it.
  auto midLine = RunInChild([] {
    std::cout << "57787";
    mjd m(58000, 86400);
  });
  EXPECT_PROCESS(midLine, "57787" + Report("SECOND not valid"), "", 1);
}

TEST(mjdCopy, CopyAndAssignmentCheckTheCopiedEpoch) {
  ExpectOutcome(
      [] {
        mjd source;
        // 90000 s lies past the end of the day, so the copy constructor's check reports the second
        // even though day 58000 is fine.
        MakeUnchecked(source, 58000, 90000);
        mjd copy(source);
      },
      "SECOND not valid");
  ExpectOutcome(
      [] {
        mjd source;
        MakeUnchecked(source, 58000, 90000);
        mjd target;
        target = source;
      },
      "SECOND not valid");
  ExpectOutcome(
      [] {
        mjd source(0, 0);
        // Day 0 minus one wraps the unsigned day counter, to 4294967295 as NothingIsChecked shows,
        // and the assignment's check then refuses it.
        source -= 1L;
        mjd target;
        target = source;
      },
      "MJDAY not valid");
  // Self-assignment leaves even an invalid epoch alone.
  ExpectOutcome(
      [] {
        mjd m;
        MakeUnchecked(m, 58000, 90000);
        mjd& same = m;
        m = same;
        if (m.GetSecond() != 90000) std::cout << "changed";
      },
      "");
}

TEST(mjdAssign, FromDecimalMJD) {
  mjd m;
  // A decimal MJD is split into the whole day and the fraction times 86400: 58000.5 gives day
  // 58000 and 43200 s, and GetMJDDec rebuilds 58000.5 exactly.
  m = 58000.5L;
  EXPECT_EQ(m.GetMJDay(), 58000u);
  EXPECT_EQ(m.GetSecond(), 43200.0L);
  EXPECT_EQ(m.GetMJDDec(), 58000.5L);
  m = 0.25L;
  EXPECT_EQ(m.GetMJDay(), 0u);
  EXPECT_EQ(m.GetSecond(), 21600.0L);
  // Below 0 there is no day; -0.25 would otherwise become day 0 at 18:00.
  const long double bad[] = {-0.25L, -1.5L, 200000.0L, 4294967296.0L + 58000.5L,
                             std::numeric_limits<long double>::quiet_NaN()};
  for (long double mdec : bad) {
    SCOPED_TRACE(static_cast<double>(mdec));
    // Every bad value, including NaN and a value beyond 32 bits, reports the day rather than the
    // second.
    ExpectOutcome([mdec] { mjd target; target = mdec; }, "MJDAY not valid");
  }
}

struct AddCase { unsigned long day; long double second, dsec; unsigned long dayAfter; long double secondAfter; };
TEST(mjdArithmetic, AddSecondsCarriesWholeDays) {
  // Adding seconds normalises into whole days in either direction. For 58000 at 10 s minus 3.5
  // days, 10 - 302400 = -302390 s, which is four days back (57996) with 345600 - 302390 = 43210 s
  // left. A result less than 1e-12 s below the day's end rolls over to the next day at 0 s, while
  // 5e-12 s below stays on the same day.
  const AddCase cases[] = {
      {58000, 86000, 800, 58001, 400},
      {58000, 100, -200, 57999, 86300},
      {58000, 0, 3 * 86400 + 5, 58003, 5},
      {58000, 0, 86400, 58001, 0},
      {58000, 0, -86400, 57999, 0},
      {58000, 86399, 1 - 5e-13L, 58001, 0},  // less than 1e-12 s below the end of the day
      {58000, 86399, 1 - 5e-12L, 58000, 86400 - 5e-12L},
      {58000, 10, -3.5L * 86400, 57996, 43210},
  };
  for (const auto& c : cases) {
    mjd m(c.day, c.second);
    m += c.dsec;
    EXPECT_EQ(m.GetMJDay(), c.dayAfter) << c.day << " " << static_cast<double>(c.second) << " + "
                                        << static_cast<double>(c.dsec);
    EXPECT_NEAR(static_cast<double>(m.GetSecond()), static_cast<double>(c.secondAfter), 1e-13)
        << c.day << " " << static_cast<double>(c.second) << " + " << static_cast<double>(c.dsec);
  }
}

TEST(mjdArithmetic, NothingIsChecked) {
  ExpectOutcome(
      [] {
        // 86000 + 800 s carries to day 200000, and five more days give 200005, both past the last
        // valid day, with no report.
        mjd m(199999, 86000);
        m += 800.0L;  // past the last valid day
        m += 5L;
        mjd low(0, 10);
        low -= 1L;  // unsigned 32-bit arithmetic
        m.SetSecond(-5);
        if (m.GetMJDay() != 200005 || low.GetMJDay() != 4294967295u) std::cout << "wrong";
      },
      "");
  // A step too large for the day counter, or not a number, leaves an epoch
  // that the next check refuses.
  ExpectOutcome(
      [] {
        mjd m(58000, 0);
        m += 1e30L;
        mjd copy(m);
      },
      "MJDAY not valid");
  ExpectOutcome(
      [] {
        mjd m(58000, 0);
        m += std::numeric_limits<long double>::quiet_NaN();
        mjd copy(m);
      },
      "SECOND not valid");
}

TEST(mjdCompare, ToleranceOfEqualIsTenTimesThatOfOrdering) {
  // Epochs 5e-14 s apart compare equal and also strictly ordered, so == and the strict orderings
  // are not exclusive here. At 2e-13 s apart they are unequal, and 5e-15 s is close enough for <=
  // and >= to hold both ways.
  const mjd earlier(58000, 100);
  const mjd later(58000, 100 + 5e-14L);
  EXPECT_TRUE(later == earlier);
  EXPECT_TRUE(later > earlier);
  EXPECT_FALSE(later < earlier);
  EXPECT_TRUE(later >= earlier);
  EXPECT_FALSE(later <= earlier);
  EXPECT_TRUE(earlier <= later);
  EXPECT_TRUE(earlier < later);
  EXPECT_FALSE(earlier >= later);

  const mjd apart(58000, 100 + 2e-13L);
  EXPECT_FALSE(apart == earlier);
  const mjd nearly(58000, 100 + 5e-15L);  // within the 1e-14 of >= and <=
  EXPECT_TRUE(nearly <= earlier);
  EXPECT_TRUE(earlier >= nearly);
}

TEST(mjdCompare, DayNumberDecidesFirst) {
  // The day number is compared before the second, so 58001 at 0 s is later than 58000 at 86399.9
  // s.
  const mjd day1(58001, 0);
  const mjd day0(58000, 86399.9L);
  EXPECT_FALSE(day1 == day0);
  EXPECT_TRUE(day1 > day0);
  EXPECT_TRUE(day1 >= day0);
  EXPECT_FALSE(day1 < day0);
  EXPECT_FALSE(day1 <= day0);
  EXPECT_TRUE(day0 < day1);
  EXPECT_TRUE(day0 <= day1);
  EXPECT_FALSE(day0 >= day1);
}

TEST(mjdCompare, AnEpochWithItself) {
  const mjd m(58000, 100);
  const mjd& same = m;
  EXPECT_TRUE(m == same);
  EXPECT_TRUE(m >= same);
  EXPECT_TRUE(m <= same);
  EXPECT_FALSE(m > same);
  EXPECT_FALSE(m < same);
  // Even a second that is not a number.
  mjd odd(58000, 0);
  odd.SetSecond(std::numeric_limits<long double>::quiet_NaN());
  const mjd& oddSame = odd;
  // A NaN second never equals anything by value, yet the test requires == on the very same object
  // to be true; against a separate epoch it is false.
  EXPECT_TRUE(odd == oddSame);
  EXPECT_FALSE(odd == mjd(odd.GetMJDay(), 0));
}

TEST(mjdDifference, SignedSecondsFromTheSecondToTheFirst) {
  // The result is first minus second in seconds: (58001 - 58000) * 86400 + 100 - 86300 = 200.
  EXPECT_EQ(mjd(58001, 100) - mjd(58000, 86300), 200.0L);
  EXPECT_EQ(mjd(58000, 86300) - mjd(58001, 100), -200.0L);
  EXPECT_EQ(mjd(58000, 5) - mjd(58000, 5), 0.0L);
  // Far apart: the day difference times 86400 exceeds 32 bits.
  EXPECT_EQ(mjd(150000, 0) - mjd(0, 0), 150000.0L * 86400);
  EXPECT_EQ(mjd(0, 0) - mjd(150000, 0.5L), -150000.0L * 86400 - 0.5L);
}

TEST(mjdRead, DayAndSecondThenTheCheck) {
  // Each epoch is read as a day then a second, with newlines acting as plain separators between
  // the four numbers.
  std::istringstream in("58000 43200.5\n57787\n14706.7");
  mjd a, b;
  in >> a >> b;
  EXPECT_FALSE(in.fail());
  EXPECT_EQ(a.GetMJDay(), 58000u);
  EXPECT_EQ(a.GetSecond(), 43200.5L);
  EXPECT_EQ(b.GetMJDay(), 57787u);
  EXPECT_EQ(b.GetSecond(), 14706.7L);
  const std::pair<const char*, const char*> bad[] = {
      {"58000 86400", "SECOND not valid"},
      {"200000 0", "MJDAY not valid"},
      {"-4294909296 0", "MJDAY not valid"},  // would wrap round to 58000
      {"4294967296 0", "MJDAY not valid"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.first);
    // Reading runs the same checks as construction; a negative or 33-bit day in the text must not
    // land on a valid day.
    ExpectOutcome([&] {
      std::istringstream text(c.first);
      mjd m;
      text >> m;
    }, c.second);
  }
}

TEST(mjdSec2HMS, ClockLayoutSplitsWholeSecondsExactly) {
  PrintSettings keep;
  mjdns::PrintFormat = mjdns::MJDHMS;
  mjdns::NDecSecond = 3;
  // At three decimals 3600 - 5e-11 s rounds to a whole hour, and the expected text carries this up
  // to 01:00:00.000 rather than leaving 00:59:60.000.
  const std::pair<long double, const char*> cases[] = {
      {3660, " 58000  01:01:00.000"},
      {86399.5L, " 58000  23:59:59.500"},
      {45015.5L, " 58000  12:30:15.500"},
      {3600 - 5e-11L, " 58000  01:00:00.000"},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    out << mjd(58000, c.first);
    EXPECT_EQ(out.str(), c.second) << static_cast<double>(c.first);
  }
}

struct LayoutCase { unsigned short format, n; mjd epoch; const char* text; };
TEST(mjdPrint, Layouts) {
  PrintSettings keep;
  const mjd w(57787, 14706.7L);
  // The worked epoch is 14706.7 s into day 57787, which is 0.1702164351852 of a day. MJDDEC with
  // one decimal prints 57787.2, and SP3 prints the fraction with 13 decimals whatever N is. Format
  // 5 prints nothing, and with N 0 both the second and the clock round 6.7 up to 7.
  const LayoutCase cases[] = {
      {mjdns::MJDSEC, 1, w, " 57787 14706.7"},   {mjdns::MJDDEC, 1, w, " 57787.2"},
      {mjdns::MJDHMS, 1, w, " 57787  04:05:06.7"}, {mjdns::MJD, 1, w, " 57787"},
      {mjdns::SP3, 1, w, " 57787 0.1702164351852"}, {5, 1, w, ""},
      {mjdns::MJDSEC, 0, w, " 57787  14707"},    {mjdns::MJDDEC, 0, w, "  57787"},
      {mjdns::MJDHMS, 0, w, " 57787  04:05:07"}, {mjdns::MJDDEC, 3, w, " 57787.170"},
      {mjdns::MJDSEC, 1, mjd(57754, 43200), " 57754 43200.0"},
  };
  for (const auto& c : cases) {
    mjdns::PrintFormat = c.format;
    mjdns::NDecSecond = c.n;
    std::ostringstream out;
    out << c.epoch;
    EXPECT_EQ(out.str(), c.text) << "format " << c.format << " N " << c.n;
  }
}

struct StateCase { unsigned short format; bool fixed; int precision; char fill; };
TEST(mjdPrint, StreamStateEachLayoutLeaves) {
  PrintSettings keep;
  const int n = 2;
  // Each case gives the stream state left after printing at N 2 on a stream preset to fill '*' and
  // precision 3; -1 means the caller's precision stays. Only format 5 leaves the notation other
  // than fixed, and every layout leaves width 0.
  const StateCase cases[] = {
      {mjdns::MJDSEC, true, n, ' '}, {mjdns::MJDDEC, true, n, '*'}, {mjdns::MJDHMS, true, n, ' '},
      {mjdns::MJD, true, -1, '*'},   {mjdns::SP3, true, 13, ' '},   {5, false, -1, '*'},
  };
  for (const auto& c : cases) {
    mjdns::PrintFormat = c.format;
    mjdns::NDecSecond = n;
    std::ostringstream out;
    out.fill('*');
    out.precision(3);
    out << mjd(57787, 14706.7L);
    EXPECT_EQ((out.flags() & std::ios::floatfield) == std::ios::fixed, c.fixed) << "format " << c.format;
    EXPECT_EQ(out.precision(), c.precision < 0 ? 3 : c.precision) << "format " << c.format;
    EXPECT_EQ(out.fill(), c.fill) << "format " << c.format;
    EXPECT_EQ(out.width(), 0) << "format " << c.format;
  }
}

TEST(mjdPrint, DecimalMJDIsFixedOnAFreshStream) {
  PrintSettings keep;
  mjdns::PrintFormat = mjdns::MJDDEC;
  mjdns::NDecSecond = 1;
  std::ostringstream out;
  // The MJDDEC layout leaves fixed notation with one decimal in force, so the plain 0.25 printed
  // after it comes out as 0.2.
  out << mjd(58000, 43200) << ' ' << 0.25;
  EXPECT_EQ(out.str(), " 58000.5 0.2");
}
