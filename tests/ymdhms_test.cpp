/*
 * Exercises the ymdhms calendar epoch of year, month, day, hour, minute and second through gtest.
 * The tests cover the default epoch and the whole-epoch check, which reports the first bad field
 * in year, month, day, hour, minute, second order. They also cover copy and assignment checks,
 * per-field setters, and conversions from day of year, second of day and decimal year. The rest
 * covers derived values, reading six numbers with a two-digit year window, and printing. Reports
 * are seen through ExpectOutcome, or through RunInChild for a whole process's output. Printing
 * depends on the process-wide ymdhmsns::PrintType, PrintFormat and NDecSecond, which each print
 * test saves and restores with a PrintSettings.
 */
#include "GNSS/ymdhms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>

#include "ProcessRun.h"
#include "Reports.h"

using skylagtest::RunInChild;

namespace {

// Expected report text for a message under the class name "ymdhms", used where a child process's
// standard output is compared.
std::string Report(const std::string& message) { return skylagtest::ClassReport("ymdhms", message); }

// An empty message requires the statement to run with no report.
void ExpectOutcome(const std::function<void()>& statement, const std::string& message) {
  skylagtest::ExpectClassOutcome("ymdhms", statement, message);
}

// The print settings are process-wide; each test puts back what it changed.
struct PrintSettings {
  // The three settings are captured when the object is built and written back by the destructor
  // when the test's scope ends, even if expectations failed.
  unsigned short type = ymdhmsns::PrintType, format = ymdhmsns::PrintFormat, n = ymdhmsns::NDecSecond;
  ~PrintSettings() {
    ymdhmsns::PrintType = type;
    ymdhmsns::PrintFormat = format;
    ymdhmsns::NDecSecond = n;
  }
};

// The worked epoch 2017-02-03 04:05:06.7 is day 34 of the year and 14706.7 s into the day; most
// layout and derived-value tests use it.
ymdhms Worked() { return ymdhms(2017, 2, 3, 4, 5, 6.7L); }

}  // namespace

TEST(ymdhms, DefaultEpochIsUncheckedStartOf1980) {
  const ymdhms t;
  // The default is 1980-01-01 00:00:00, and constructing it produces no report.
  EXPECT_EQ(t.GetYear(), 1980);
  EXPECT_EQ(t.GetMonth(), 1);
  EXPECT_EQ(t.GetDay(), 1);
  EXPECT_EQ(t.GetHour(), 0);
  EXPECT_EQ(t.GetMinute(), 0);
  EXPECT_EQ(t.GetSecond(), 0.0L);
  ExpectOutcome([] { ymdhms quiet; }, "");
}

struct EpochCase { unsigned short y, m, d, h, mn; long double s; const char* message; };
TEST(ymdhmsCheck, WholeEpochInTheOrderYearMonthDayHourMinuteSecond) {
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  // Years run from 1901 to 2199. February 29 holds in 2000 and 2016 but not in 2100 or 2017. The
  // hour is accepted up to 59, so 24 and 59 pass while 60 fails, like the minute. Each case with
  // several bad fields expects the earliest of year, month, day, hour, minute, second.
  const EpochCase cases[] = {
      {1901, 1, 1, 0, 0, 0, ""},                 {2199, 12, 31, 23, 59, 59.999L, ""},
      {1900, 12, 31, 0, 0, 0, "YEAR not valid"}, {2200, 1, 1, 0, 0, 0, "YEAR not valid"},
      {2017, 0, 1, 0, 0, 0, "MONTH not valid"},  {2017, 13, 1, 0, 0, 0, "MONTH not valid"},
      {2000, 2, 29, 0, 0, 0, ""},                {2016, 2, 29, 0, 0, 0, ""},
      {2100, 2, 29, 0, 0, 0, "DAY not valid"},   {2017, 2, 29, 0, 0, 0, "DAY not valid"},
      {2017, 4, 31, 0, 0, 0, "DAY not valid"},   {2017, 4, 0, 0, 0, 0, "DAY not valid"},
      {2017, 2, 3, 24, 0, 0, ""},                {2017, 2, 3, 59, 0, 0, ""},
      {2017, 2, 3, 60, 0, 0, "HOUR not valid"},  {2017, 2, 3, 0, 60, 0, "MINUTE not valid"},
      {2017, 2, 3, 0, 0, 60, "SECOND not valid"}, {2017, 2, 3, 0, 0, -0.001L, "SECOND not valid"},
      {2017, 2, 3, 0, 0, nan, "SECOND not valid"}, {1800, 13, 0, 60, 60, 60, "YEAR not valid"},
      {2017, 13, 0, 60, 60, 60, "MONTH not valid"}, {2017, 2, 30, 60, 60, 60, "DAY not valid"},
      {2017, 2, 3, 60, 60, 60, "HOUR not valid"},  {2017, 2, 3, 1, 60, 60, "MINUTE not valid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d) + " " +
                 std::to_string(c.h) + ":" + std::to_string(c.mn));
    // Construction and Set must agree for every case.
    ExpectOutcome([&] { ymdhms t(c.y, c.m, c.d, c.h, c.mn, c.s); }, c.message);
    ExpectOutcome([&] { ymdhms t; t.Set(c.y, c.m, c.d, c.h, c.mn, c.s); }, c.message);
  }
}

TEST(ymdhmsCheck, ReportEndsTheLineThatStandardOutputStandsIn) {
  // The first child leaves standard output mid-line and then fails, while the second starts from a
  // fresh line. Both expected outputs are the earlier text followed directly by the same report
  // text.
  auto midLine = RunInChild([] {
    std::cout << "2017 day";
    ymdhms t(2017, 2, 29, 0, 0, 0);
  });
  EXPECT_PROCESS(midLine, "2017 day" + Report("DAY not valid"), "", 1);
  auto lineStart = RunInChild([] {
    std::cout << "a line\n";
    ymdhms t(2017, 2, 29, 0, 0, 0);
  });
  EXPECT_PROCESS(lineStart, "a line\n" + Report("DAY not valid"), "", 1);
}

TEST(ymdhmsCheck, ExitHandlersRunAfterTheReport) {
  // A handler registered before the failing construction still prints, and after the report, so
  // the failure ends the process along an exit path that runs atexit handlers.
  auto r = RunInChild([] {
    std::atexit([] { std::cout << "handler"; });
    ymdhms t(1900, 1, 1, 0, 0, 0);
  });
  EXPECT_PROCESS(r, Report("YEAR not valid") + "handler", "", 1);
}

TEST(ymdhmsCopy, CopyAndAssignmentCheckTheCopiedEpoch) {
  ExpectOutcome(
      [] {
        // SetMonth checks only the month, so 31 January becomes 31 February without a report;
        // copying runs the whole check and stops at the day.
        ymdhms source(2017, 1, 31, 0, 0, 0);
        source.SetMonth(2);
        ymdhms copy(source);
      },
      "DAY not valid");
  ExpectOutcome(
      [] {
        ymdhms source(2017, 1, 31, 0, 0, 0);
        source.SetMonth(2);
        ymdhms target;
        target = source;
      },
      "DAY not valid");
}

TEST(ymdhmsCopy, SelfAssignmentChecksNothing) {
  ExpectOutcome(
      [] {
        // Assigning the object to itself leaves the invalid 2017-02-31 as it is and reports
        // nothing.
        ymdhms t(2017, 1, 31, 0, 0, 0);
        t.SetMonth(2);
        ymdhms& same = t;
        t = same;
        if (t.GetMonth() != 2 || t.GetDay() != 31) std::cout << "changed";
      },
      "");
}

TEST(ymdhmsCopy, TwentyFourHundredHoursSurviveCopyAndAssignment) {
  ymdhms t(2017, 2, 3, 0, 0, 0);
  // 86400 s of day becomes hour 24, minute 0 and second 0. Copy and assignment accept this and
  // keep the day at 3 rather than moving to the next day.
  t.SetDaySecond(86400);
  const ymdhms copy(t);
  ymdhms assigned;
  assigned = t;
  for (const ymdhms* e : {&copy, static_cast<const ymdhms*>(&assigned)}) {
    EXPECT_EQ(e->GetHour(), 24);
    EXPECT_EQ(e->GetMinute(), 0);
    EXPECT_EQ(e->GetSecond(), 0.0L);
    EXPECT_EQ(e->GetDay(), 3);
  }
}

struct SetterCase { const char* name; std::function<void(ymdhms&)> set; const char* message; };
TEST(ymdhmsSetters, EachChecksItsOwnFieldOnly) {
  // Each setter reports only its own field. SetHMS checks hour, then minute, then second, so 60,
  // 60, 60 reports the hour.
  const SetterCase bad[] = {
      {"SetYear 2200", [](ymdhms& t) { t.SetYear(2200); }, "YEAR not valid"},
      {"SetYear 1900", [](ymdhms& t) { t.SetYear(1900); }, "YEAR not valid"},
      {"SetMonth 13", [](ymdhms& t) { t.SetMonth(13); }, "MONTH not valid"},
      {"SetDay 0", [](ymdhms& t) { t.SetDay(0); }, "DAY not valid"},
      {"SetHour 60", [](ymdhms& t) { t.SetHour(60); }, "HOUR not valid"},
      {"SetMinute 60", [](ymdhms& t) { t.SetMinute(60); }, "MINUTE not valid"},
      {"SetSecond 60", [](ymdhms& t) { t.SetSecond(60); }, "SECOND not valid"},
      {"SetHMS hour first", [](ymdhms& t) { t.SetHMS(60, 60, 60); }, "HOUR not valid"},
      {"SetHMS minute", [](ymdhms& t) { t.SetHMS(23, 60, 60); }, "MINUTE not valid"},
      {"SetHMS second", [](ymdhms& t) { t.SetHMS(23, 59, 60); }, "SECOND not valid"},
      // The day is judged against the month and year as they stand.
      {"SetDay 29 in 2017-02", [](ymdhms& t) { t.SetMonth(2); t.SetDay(29); }, "DAY not valid"},
      {"SetDay 29 in 2100-02", [](ymdhms& t) { t.SetYear(2100); t.SetMonth(2); t.SetDay(29); }, "DAY not valid"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.name);
    ExpectOutcome([&] {
      ymdhms t(2017, 1, 1, 0, 0, 0);
      c.set(t);
    }, c.message);
  }
  // On 2017-02-31 the other fields can still be set; only a whole check
  // finds the day.
  ExpectOutcome(
      [] {
        ymdhms t = ymdhms(2017, 1, 31, 0, 0, 0);
        t.SetMonth(2);
        t.SetYear(2016);
        t.SetHMS(5, 6, 7.5L);
        if (t.GetMonth() != 2 || t.GetDay() != 31 || t.GetHour() != 5 || t.GetSecond() != 7.5L) std::cout << "lost";
      },
      "");
}

struct DayOfYearCase { unsigned short year, doy, month, day; };
TEST(ymdhmsSetDayOfYear, MonthAndDayFromDayOfYear) {
  // Day 60 is 29 February in a leap year and 1 March otherwise, including in 2100. Starting from
  // 07:08:09.5, each case also expects the time of day to be cleared to 0 and GetDayOfYear to
  // return the number that was set.
  const DayOfYearCase cases[] = {{2016, 60, 2, 29}, {2017, 60, 3, 1}, {2016, 366, 12, 31}, {2017, 1, 1, 1},
                                 {2017, 31, 1, 31}, {2017, 32, 2, 1},  {2017, 365, 12, 31}, {2100, 60, 3, 1}};
  for (const auto& c : cases) {
    ymdhms t(2000, 5, 5, 7, 8, 9.5L);
    t.SetDayOfYear(c.year, c.doy);
    EXPECT_EQ(t.GetYear(), c.year);
    EXPECT_EQ(t.GetMonth(), c.month) << c.year << " day " << c.doy;
    EXPECT_EQ(t.GetDay(), c.day) << c.year << " day " << c.doy;
    EXPECT_EQ(t.GetDaySecond(), 0.0L) << c.year << " day " << c.doy;
    EXPECT_EQ(t.GetDayOfYear(), c.doy);
  }
}

TEST(ymdhmsSetDayOfYear, DayTheYearDoesNotHave) {
  // A day number outside the year's length reports the month: 366 in a common year, 0, or 367 in a
  // leap year. A year out of range reports the year first.
  ExpectOutcome([] { ymdhms().SetDayOfYear(2017, 366); }, "MONTH not valid");
  ExpectOutcome([] { ymdhms().SetDayOfYear(2017, 0); }, "MONTH not valid");
  ExpectOutcome([] { ymdhms().SetDayOfYear(2016, 367); }, "MONTH not valid");
  ExpectOutcome([] { ymdhms().SetDayOfYear(1900, 1); }, "YEAR not valid");
}

struct DaySecondCase { long double s; unsigned short h, m; long double second, tolerance; };
TEST(ymdhmsSetDaySecond, SplitsWithoutCarryIntoTheDayOrCheck) {
  // The second of day is split into hour, minute and second with no carry into the day, so 90000 s
  // gives hour 25. 5 h 7 min less 5e-11 s is taken as 05:07:00, while 1e-9 s less stays
  // 05:06:59.999999999.
  const DaySecondCase cases[] = {
      {3660, 1, 1, 0, 0},
      {86399.5L, 23, 59, 59.5L, 1e-12L},
      {86400, 24, 0, 0, 0},
      {90000, 25, 0, 0, 0},
      {5 * 3600 + 7 * 60 - 5e-11L, 5, 7, 0, 0},  // less than 1e-10 s below a whole minute
      {5 * 3600 + 7 * 60 - 1e-9L, 5, 6, 59.999999999L, 1e-12L},
      {14706.7L, 4, 5, 6.7L, 1e-12L},
  };
  for (const auto& c : cases) {
    ymdhms t(2017, 2, 3, 0, 0, 0);
    t.SetDaySecond(c.s);
    EXPECT_EQ(t.GetHour(), c.h) << c.s;
    EXPECT_EQ(t.GetMinute(), c.m) << c.s;
    EXPECT_NEAR(static_cast<double>(t.GetSecond()), static_cast<double>(c.second), static_cast<double>(c.tolerance))
        << c.s;
    EXPECT_EQ(t.GetDay(), 3);
  }
}

TEST(ymdhmsSetDaySecond, HourBeyondSixteenBitsNeverWrapsIntoTheDay) {
  // 65537 hours would wrap to 01:00; a negative second of day to a large hour.
  const long double seconds[] = {65537.0L * 3600, -100, 1e30L, std::numeric_limits<long double>::quiet_NaN()};
  for (long double s : seconds) {
    ymdhms t;
    t.SetDaySecond(s);
    // Each of these seconds, however large, negative or NaN, leaves the hour at 65535, the largest
    // unsigned 16-bit value.
    EXPECT_EQ(t.GetHour(), 65535) << s;
  }
  ymdhms negative;
  negative.SetDaySecond(-100);  // one hour back, then 58 min 20 s forward
  EXPECT_EQ(negative.GetMinute(), 58);
  EXPECT_NEAR(static_cast<double>(negative.GetSecond()), 20.0, 1e-9);
}

struct YDecCase { double ydec; unsigned short y, m, d, h, mn; long double s; };
TEST(ymdhmsSetYDec, EpochFromDecimalYear) {
  // The fraction of the year is spread over that year's length. Half of 365 days is 182.5, and 1
  // July 2017 is day 182, so 2017.5 lands on 2 July at 12:00. In 2016, half of 366 is exactly 183
  // days, which lands on 2 July at 00:00.
  const YDecCase cases[] = {
      {2017.5, 2017, 7, 2, 12, 0, 0},
      {2016.5, 2016, 7, 2, 0, 0, 0},  // 183 of 366 days
      {2017.0, 2017, 1, 1, 0, 0, 0},
      {1901.0, 1901, 1, 1, 0, 0, 0},
  };
  for (const auto& c : cases) {
    ymdhms t;
    t.SetYDec(c.ydec);
    EXPECT_EQ(t.GetYear(), c.y) << c.ydec;
    EXPECT_EQ(t.GetMonth(), c.m) << c.ydec;
    EXPECT_EQ(t.GetDay(), c.d) << c.ydec;
    EXPECT_EQ(t.GetHour(), c.h) << c.ydec;
    EXPECT_EQ(t.GetMinute(), c.mn) << c.ydec;
    EXPECT_NEAR(static_cast<double>(t.GetSecond()), static_cast<double>(c.s), 1e-6) << c.ydec;
  }
  ymdhms t;
  t.SetYDec(2017.5);
  // GetYearDec gives back exactly 2017.5 from the epoch SetYDec made.
  EXPECT_EQ(t.GetYearDec(), 2017.5L);
}

TEST(ymdhmsSetYDec, YearOutsideTheRange) {
  // Far out of range a 16-bit truncation would wrap 67553 round to 2017.
  const double bad[] = {1900.5, 2200.0, -3.0, 65536.0 + 2017.5, 1e300, std::nan("")};
  for (double ydec : bad) {
    SCOPED_TRACE(ydec);
    // Each value reports the year; none is brought into the valid range.
    ExpectOutcome([ydec] { ymdhms().SetYDec(ydec); }, "YEAR not valid");
  }
}

TEST(ymdhms, DerivedValues) {
  // GetDayOfYear counts from 1, so 31 December is day 366 in a leap year and 365 otherwise.
  EXPECT_EQ(ymdhms(2016, 12, 31, 0, 0, 0).GetDayOfYear(), 366);
  EXPECT_EQ(ymdhms(2017, 12, 31, 0, 0, 0).GetDayOfYear(), 365);
  EXPECT_EQ(ymdhms(2017, 1, 1, 0, 0, 0).GetYearDec(), 2017.0L);
  EXPECT_EQ(Worked().GetDayOfYear(), 34);
  EXPECT_NEAR(static_cast<double>(Worked().GetDaySecond()), 14706.7, 1e-12);
  // Day 1 at noon of a common year: (0 + 0.5) / 365.
  EXPECT_NEAR(static_cast<double>(ymdhms(2017, 1, 1, 12, 0, 0).GetYearDec() - 2017), 0.5 / 365, 1e-16);
  // The elapsed days plus the day fraction are divided by the year's length: 2016-12-31 at noon is
  // 2016 + 365.5 / 366.
  EXPECT_NEAR(static_cast<double>(ymdhms(2016, 12, 31, 12, 0, 0).GetYearDec() - 2016), 365.5 / 366, 1e-15);
}

struct ReadCase { const char* text; unsigned short y, m, d, h, mn; long double s; };
TEST(ymdhmsRead, SixNumbersWithTheTwoDigitYearWindow) {
  // Years 80 to 99 read as 1980 to 1999, and 0 to 79 as 2000 to 2079, while four-digit years stand
  // as given. Any whitespace separates the six numbers, including tabs, blank lines and CR LF, and
  // hour 24 is accepted.
  const ReadCase cases[] = {
      {"17 1 1 0 0 0", 2017, 1, 1, 0, 0, 0},
      {"2017 2 3 4 5 6.7", 2017, 2, 3, 4, 5, 6.7L},
      {"80 1 1 0 0 0", 1980, 1, 1, 0, 0, 0},
      {"79 12 31 23 59 59.5", 2079, 12, 31, 23, 59, 59.5L},
      {"99 6 1 0 0 0", 1999, 6, 1, 0, 0, 0},
      {"0 6 1 0 0 0", 2000, 6, 1, 0, 0, 0},
      {"  2017\n 2\t3\n\n 24 0\r\n0.0", 2017, 2, 3, 24, 0, 0},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.text);
    ymdhms t;
    in >> t;
    EXPECT_FALSE(in.fail()) << c.text;
    EXPECT_EQ(t.GetYear(), c.y) << c.text;
    EXPECT_EQ(t.GetMonth(), c.m) << c.text;
    EXPECT_EQ(t.GetDay(), c.d) << c.text;
    EXPECT_EQ(t.GetHour(), c.h) << c.text;
    EXPECT_EQ(t.GetMinute(), c.mn) << c.text;
    EXPECT_EQ(t.GetSecond(), c.s) << c.text;
  }
}

TEST(ymdhmsRead, ChecksTheWholeEpochRead) {
  // A three-digit year such as 100 is not expanded by the window and fails the year check; an hour
  // too big for its field still reports the hour.
  const std::pair<const char*, const char*> cases[] = {
      {"100 1 1 0 0 0", "YEAR not valid"},     {"1900 1 1 0 0 0", "YEAR not valid"},
      {"17 2 29 0 0 0", "DAY not valid"},      {"17 1 1 0 0 60", "SECOND not valid"},
      // Negative numbers do not wrap round into the valid range.
      {"17 -65535 1 0 0 0", "MONTH not valid"}, {"-63519 1 1 0 0 0", "YEAR not valid"},
      {"17 1 1 99999999999 0 0", "HOUR not valid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    ExpectOutcome([&] {
      std::istringstream in(c.first);
      ymdhms t;
      in >> t;
    }, c.second);
  }
}

TEST(ymdhmsRead, StreamStateIsLeftToTheCaller) {
  // The second is missing: the fields keep what the extraction left, the
  // check passes, and the failed stream tells the caller.
  std::istringstream in("2017 2 3 4 5");
  ymdhms t(2016, 1, 1, 0, 0, 12.5L);
  in >> t;
  EXPECT_TRUE(in.fail());
  EXPECT_EQ(t.GetMinute(), 5);
  EXPECT_EQ(t.GetSecond(), 12.5L);
}

struct LayoutCase { unsigned short type, format, n; ymdhms epoch; const char* text; };
TEST(ymdhmsPrint, Layouts) {
  PrintSettings keep;
  const ymdhms w = Worked();
  // The RINEX header, RINEX data and SP3 layouts use fixed widths with 7, 7 and 8 decimals
  // whatever N is. SINEX prints yy:ddd:sssss with the day second rounded and zero-padded, so
  // 14706.7 becomes 14707. YDEC prints N + 6 decimals, giving 2017.0908773 at N 1. Two-digit years
  // are the year minus 1900 before 2000 and minus 2000 after, so 2150 shows as 150.
  const LayoutCase cases[] = {
      {ymdhmsns::RINEXHEADER, 0, 1, w, "  2017     2     3     4     5    6.7000000"},
      {ymdhmsns::RINEXDATA, 0, 1, w, " 17  2  3  4  5  6.7000000"},
      {ymdhmsns::SP3, 0, 1, w, "2017  2  3  4  5  6.70000000"},
      {ymdhmsns::SINEX, 0, 1, w, "17:034:14707"},
      {ymdhmsns::NORINEX, ymdhmsns::YMDHMS, 1, w, " 2017-02-03 04:05:06.7"},
      {ymdhmsns::NORINEX, ymdhmsns::YDHMS, 1, w, " 2017-034 04:05:06.7"},
      {ymdhmsns::NORINEX, ymdhmsns::YDSEC, 1, w, " 2017-034  14706.7"},
      {ymdhmsns::NORINEX, ymdhmsns::YMD, 1, w, " 2017-02-03"},
      {ymdhmsns::NORINEX, ymdhmsns::YDEC, 1, w, " 2017.0908773"},
      {ymdhmsns::NORINEX, ymdhmsns::YD, 1, w, " 2017-034"},
      {ymdhmsns::NORINEX, 6, 1, w, ""},
      {5, ymdhmsns::YMDHMS, 1, w, " 2017-02-03 04:05:06.7"},  // any other type: as NORINEX
      // No decimals: the second in two digits.
      {ymdhmsns::NORINEX, ymdhmsns::YMDHMS, 0, w, " 2017-02-03 04:05:07"},
      {ymdhmsns::NORINEX, ymdhmsns::YDHMS, 0, w, " 2017-034 04:05:07"},
      {ymdhmsns::NORINEX, ymdhmsns::YDSEC, 0, w, " 2017-034   14707"},
      {ymdhmsns::NORINEX, ymdhmsns::YDEC, 0, w, " 2017.090877"},
      {ymdhmsns::NORINEX, ymdhmsns::YMDHMS, 3, w, " 2017-02-03 04:05:06.700"},
      {ymdhmsns::NORINEX, ymdhmsns::YDEC, 3, w, " 2017.090877305"},
      // A second rounded up to 60 is not carried into the minute.
      {ymdhmsns::NORINEX, ymdhmsns::YMDHMS, 1, ymdhms(2017, 2, 3, 4, 5, 59.96L), " 2017-02-03 04:05:60.0"},
      {ymdhmsns::NORINEX, ymdhmsns::YDEC, 1, ymdhms(2017, 1, 1, 12, 0, 0), " 2017.0013699"},
      // Two-digit years; from 2100 on there is none.
      {ymdhmsns::RINEXDATA, 0, 1, ymdhms(2000, 1, 1, 0, 0, 0), "  0  1  1  0  0  0.0000000"},
      {ymdhmsns::RINEXDATA, 0, 1, ymdhms(1999, 1, 1, 0, 0, 0), " 99  1  1  0  0  0.0000000"},
      {ymdhmsns::RINEXDATA, 0, 1, ymdhms(2150, 1, 1, 0, 0, 0), "150  1  1  0  0  0.0000000"},
      {ymdhmsns::SINEX, 0, 1, ymdhms(2000, 1, 1, 0, 0, 0), "00:001:00000"},
      {ymdhmsns::SINEX, 0, 1, ymdhms(1999, 1, 1, 0, 0, 0), "99:001:00000"},
      {ymdhmsns::SINEX, 0, 1, ymdhms(2150, 1, 1, 0, 0, 0), "150:001:00000"},
      {ymdhmsns::SINEX, 0, 1, ymdhms(2017, 12, 31, 23, 59, 59.6L), "17:365:86400"},
  };
  for (const auto& c : cases) {
    ymdhmsns::PrintType = c.type;
    ymdhmsns::PrintFormat = c.format;
    ymdhmsns::NDecSecond = c.n;
    std::ostringstream out;
    out << c.epoch;
    EXPECT_EQ(out.str(), c.text) << "type " << c.type << " format " << c.format << " N " << c.n;
  }
}

// What a layout leaves in the stream; -1 for "as the caller had it".
struct StateCase { unsigned short type, format; bool fixed; int precision; char fill; };
TEST(ymdhmsPrint, StreamStateEachLayoutLeaves) {
  PrintSettings keep;
  const int n = 2;
  // Each case gives the stream state after printing the worked epoch at N 2 on a stream preset to
  // fill '*' and precision 3; -1 keeps the caller's precision. The RINEX and SP3 layouts keep the
  // caller's fill, and SINEX and most type-2 formats leave a space fill. YDEC leaves precision N +
  // 6, and only format 6 leaves the notation other than fixed.
  const StateCase cases[] = {
      {ymdhmsns::RINEXHEADER, 0, true, 7, '*'}, {ymdhmsns::RINEXDATA, 0, true, 7, '*'},
      {ymdhmsns::SP3, 0, true, 8, '*'},         {ymdhmsns::SINEX, 0, true, 0, ' '},
      {2, ymdhmsns::YMDHMS, true, n, ' '},      {2, ymdhmsns::YDHMS, true, n, ' '},
      {2, ymdhmsns::YDSEC, true, n, ' '},       {2, ymdhmsns::YMD, true, -1, ' '},
      {2, ymdhmsns::YDEC, true, n + 6, '*'},    {2, ymdhmsns::YD, true, -1, ' '},
      {2, 6, false, -1, '*'},
  };
  for (const auto& c : cases) {
    ymdhmsns::PrintType = c.type;
    ymdhmsns::PrintFormat = c.format;
    ymdhmsns::NDecSecond = n;
    std::ostringstream out;
    out.fill('*');
    out.precision(3);
    out << Worked();
    const std::string where = "type " + std::to_string(c.type) + " format " + std::to_string(c.format);
    EXPECT_EQ((out.flags() & std::ios::floatfield) == std::ios::fixed, c.fixed) << where;
    EXPECT_EQ(out.precision(), c.precision < 0 ? 3 : c.precision) << where;
    EXPECT_EQ(out.fill(), c.fill) << where;
    EXPECT_EQ(out.width(), 0) << where;
  }
}

TEST(ymdhmsPrint, FieldsBeforeTheLayoutsOwnFillUseTheFillInForce) {
  PrintSettings keep;
  ymdhmsns::PrintType = ymdhmsns::NORINEX;
  ymdhmsns::PrintFormat = ymdhmsns::YMDHMS;
  ymdhmsns::NDecSecond = 1;
  std::ostringstream out;
  out.fill('*');
  // The date's leading pad uses the caller's fill '*' before the layout sets its own space fill,
  // which then pads the following setw(4) of 7.
  out << Worked() << std::setw(4) << 7;
  EXPECT_EQ(out.str(), "*2017-02-03 04:05:06.7   7");
}

TEST(ymdhmsPrint, NumbersAfterADateInheritItsNotation) {
  PrintSettings keep;
  ymdhmsns::PrintType = ymdhmsns::NORINEX;
  ymdhmsns::PrintFormat = ymdhmsns::YMDHMS;
  ymdhmsns::NDecSecond = 1;
  std::ostringstream out;
  // 46.0 prints as 46 before the date, but the layout's fixed notation with one decimal stays in
  // force afterwards, so 43200.0 and 46.0 keep a decimal.
  out << 46.0 << ' ' << Worked() << ' ' << 43200.0L << ' ' << 46.0;
  EXPECT_EQ(out.str(), "46  2017-02-03 04:05:06.7 43200.0 46.0");
}
