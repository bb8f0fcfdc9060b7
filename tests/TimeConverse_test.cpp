/*
 * Tests the conversions between calendar dates (ymdhms), day number with second of day (mjd) and
 * GPS week with second of week (GPSws), along with the LeapYear, Sec2HMS and LeapSecond helpers.
 * Results are checked against fixed dates, and against a month table written out here that does
 * not use the code under test. Round trips and agreement between the conversion paths are checked
 * across day ranges. Years outside 1901..2199, weeks past 11999 and seconds outside their day or
 * week must end a child process with a report naming the class and the field.
 */
#include "GNSS/TimeConverse.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ProcessRun.h"
#include "Reports.h"

using skylagtest::RunInChild;

namespace {

std::string Report(const std::string& cls, const std::string& message) { return skylagtest::ClassReport(cls, message); }

// Runs the statement in a child and expects the class report on standard output, nothing on
// standard error and exit status 1.
void ExpectReport(const std::function<void()>& statement, const std::string& cls, const std::string& message) {
  auto r = RunInChild(statement);
  EXPECT_PROCESS(r, Report(cls, message), "", 1);
}

// Gregorian month lengths, written out independently of the conversions.
int MonthLength(int year, int month) {
  static const int length[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Every fourth year is a leap year, except centuries, except every fourth century: so 1900 and
  // 2100 are common and 2000 is a leap year.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : length[month - 1];
}

void ExpectDate(const ymdhms& t, unsigned short y, unsigned short m, unsigned short d) {
  EXPECT_EQ(t.GetYear(), y);
  EXPECT_EQ(t.GetMonth(), m);
  EXPECT_EQ(t.GetDay(), d);
}

}  // namespace

TEST(TimeConverse, LeapYear) {
  // Years 0 and -4 are expected not to be leap years, though the Gregorian rule above would make
  // them so.
  const std::pair<long, long> cases[] = {{1900, 0}, {2000, 1}, {2004, 1}, {2100, 0}, {2017, 0}, {0, 0}, {-4, 0}};
  for (const auto& c : cases) EXPECT_EQ(LeapYear(c.first), c.second) << c.first;
}

struct ToMJDCase { ymdhms epoch; unsigned long day; long double second; };
TEST(ymdhms2mjd, DayNumberAndSecondOfDay) {
  // 1980-01-06 is day 44244, the GPS epoch used below. 1901-01-01 (15385) and 2199-12-31 (124592)
  // bound the accepted years, and 2017-02-03 04:05:06.7 gives 4*3600 + 5*60 + 6.7 = 14706.7 s.
  const ToMJDCase cases[] = {
      {ymdhms(1901, 1, 1, 0, 0, 0), 15385, 0},
      {ymdhms(1980, 1, 6, 0, 0, 0), 44244, 0},
      {ymdhms(2000, 2, 29, 0, 0, 0), 51603, 0},
      {ymdhms(2000, 3, 1, 0, 0, 0), 51604, 0},
      {ymdhms(2100, 2, 28, 0, 0, 0), 88127, 0},
      {ymdhms(2100, 3, 1, 0, 0, 0), 88128, 0},
      {ymdhms(2101, 1, 1, 0, 0, 0), 88434, 0},
      {ymdhms(2199, 12, 31, 0, 0, 0), 124592, 0},
      {ymdhms(2017, 1, 1, 12, 0, 0), 57754, 43200},
      {ymdhms(2017, 2, 3, 4, 5, 6.7L), 57787, (5 * 60 + 6.7L) + 4 * 3600},
      // Less than 1e-10 s below the end of the day is the next day; 2e-10 s
      // below is not.
      {ymdhms(2017, 2, 3, 23, 59, 59.99999999995L), 57788, 0},
      {ymdhms(2017, 2, 3, 23, 59, 59.9999999998L), 57787, (59 * 60 + 59.9999999998L) + 23 * 3600},
      {ymdhms(2017, 2, 3, 23, 59, 59.9999L), 57787, (59 * 60 + 59.9999L) + 23 * 3600},
      {ymdhms(2017, 2, 3, 24, 0, 0), 57788, 0},
  };
  for (const auto& c : cases) {
    const mjd m = ymdhms2mjd(c.epoch);
    EXPECT_EQ(m.GetMJDay(), c.day) << c.epoch;
    EXPECT_EQ(m.GetSecond(), c.second) << c.epoch;
  }
}

TEST(ymdhms2mjd, TimeOfDayBeyondTwentyFourHours) {
  // 24:00:00.5 is 86400.5 s into the day, past its end, so the mjd SECOND check refuses it.
  ExpectReport([] { ymdhms2mjd(ymdhms(2017, 2, 3, 24, 0, 0.5L)); }, "mjd", "SECOND not valid");
  ExpectReport(
      [] {
        ymdhms t(2017, 2, 3, 0, 0, 0);
        t.SetDaySecond(-100);  // an hour no check accepts
        ymdhms2mjd(t);
      },
      "mjd", "SECOND not valid");
}

// Every day number of 1901..2199 comes back from its date, and consecutive
// day numbers are consecutive Gregorian dates, 2100 being a common year.
TEST(mjd2ymdhms, EveryDayOfTheRangeRoundTripsAndFollowsTheCalendar) {
  // The expected date is stepped by hand from 1901-01-01 using MonthLength, independently of the
  // conversions.
  int year = 1901, month = 1, day = 1;
  // 15385 through 124592 is 109208 days: 299 years of 365 days plus 73 leap days, since 2100 is
  // not one.
  for (unsigned long d = 15385; d <= 124592; ++d) {
    const mjd m(d, 0);
    const ymdhms t = mjd2ymdhms(m);
    if (t.GetYear() != year || t.GetMonth() != month || t.GetDay() != day) {
      ADD_FAILURE() << "day " << d << " gives " << t << ", not " << year << "-" << month << "-" << day;
      // Stopping at the first failure keeps one slip from giving a failure for every later day.
      return;
    }
    const mjd back = ymdhms2mjd(t);
    if (back.GetMJDay() != d) {
      ADD_FAILURE() << "day " << d << " comes back as " << back.GetMJDay();
      return;
    }
    if (++day > MonthLength(year, month)) {
      day = 1;
      if (++month > 12) {
        month = 1;
        ++year;
      }
    }
  }
  // Stepping past 2199-12-31 must leave the counter at 2200, so no day was skipped or repeated.
  EXPECT_EQ(year, 2200);
}

TEST(mjd2ymdhms, DatesAndTimesOfDay) {
  ExpectDate(mjd2ymdhms(mjd(15385, 0)), 1901, 1, 1);
  ExpectDate(mjd2ymdhms(mjd(88128, 0)), 2100, 3, 1);
  ExpectDate(mjd2ymdhms(mjd(88433, 0)), 2100, 12, 31);
  ExpectDate(mjd2ymdhms(mjd(88434, 0)), 2101, 1, 1);

  // 14706.7 s splits into 4 h, 5 min and 6.7 s.
  const ymdhms worked = mjd2ymdhms(mjd(57787, 14706.7L));
  ExpectDate(worked, 2017, 2, 3);
  EXPECT_EQ(worked.GetHour(), 4);
  EXPECT_EQ(worked.GetMinute(), 5);
  EXPECT_NEAR(static_cast<double>(worked.GetSecond()), 6.7, 1e-11);

  // 1e-7 s short of the day's end is too far to round up, so the time stays 23:59:59.9999999.
  const ymdhms late = mjd2ymdhms(mjd(57787, 86399.9999999L));
  EXPECT_EQ(late.GetHour(), 23);
  EXPECT_EQ(late.GetMinute(), 59);
  EXPECT_NEAR(static_cast<double>(late.GetSecond()), 59.9999999, 1e-11);

  // Closer than 1e-10 s to the end of the day: 24:00:00 of the same day.
  const ymdhms end = mjd2ymdhms(mjd(57787, 86399.99999999999L));
  ExpectDate(end, 2017, 2, 3);
  EXPECT_EQ(end.GetHour(), 24);
  EXPECT_EQ(end.GetMinute(), 0);
  EXPECT_EQ(end.GetSecond(), 0.0L);
}

TEST(mjd2ymdhms, DayNumbersOutsideTheYears) {
  // 0 and 15384 fall before 1901-01-01, and 124593 and 199999 fall after 2199-12-31.
  for (unsigned long d : {0UL, 15384UL, 124593UL, 199999UL}) {
    SCOPED_TRACE(d);
    ExpectReport([d] { mjd2ymdhms(mjd(d, 0)); }, "ymdhms", "YEAR not valid");
  }
  // Far beyond: the year must not wrap round in 16 bits.
  ExpectReport(
      [] {
        mjd m(0, 0);
        m -= 1L;
        mjd2ymdhms(m);
      },
      "ymdhms", "YEAR not valid");
}

struct ToGPSCase { ymdhms epoch; unsigned short week; long double second, tolerance; };
TEST(ymdhms2GPSws, WeekAndSecondOfWeek) {
  // The week is the days since 1980-01-06 divided by 7. 2017-02-03 is day 57787, 13543 days on:
  // week 1934 with remainder 5, so the second is 5*86400 + 14706.7 = 446706.7.
  const ToGPSCase cases[] = {
      {ymdhms(1980, 1, 6, 0, 0, 0), 0, 0, 0},
      {ymdhms(2017, 2, 3, 4, 5, 6.7L), 1934, 446706.7L, 1e-10L},
      {ymdhms(2017, 2, 5, 0, 0, 0), 1935, 0, 0},
      {ymdhms(2017, 2, 6, 30, 0, 0), 1935, 194400, 0},  // runs on into the next day
      {ymdhms(2199, 12, 31, 23, 0, 0), 11478, 2 * 86400 + 82800, 1e-9L},
      // Rounded to a whole day on the last day of the week: the next week.
      {ymdhms(2017, 2, 4, 23, 59, 59.999999999999L), 1935, 0, 0},
  };
  for (const auto& c : cases) {
    const GPSws g = ymdhms2GPSws(c.epoch);
    EXPECT_EQ(g.GetWeek(), c.week) << c.epoch;
    EXPECT_NEAR(static_cast<double>(g.GetSecond()), static_cast<double>(c.second), static_cast<double>(c.tolerance))
        << c.epoch;
  }
}

TEST(ymdhms2GPSws, NoWeekBeforeTheGPSEpoch) {
  // Dates less than a week before the epoch fail the SECOND check, while 1979-12-30, a full week
  // before, and earlier dates fail the WEEK check.
  ExpectReport([] { ymdhms2GPSws(ymdhms(1980, 1, 5, 23, 59, 59)); }, "GPSws", "SECOND not valid");
  ExpectReport([] { ymdhms2GPSws(ymdhms(1979, 12, 31, 0, 0, 0)); }, "GPSws", "SECOND not valid");
  ExpectReport([] { ymdhms2GPSws(ymdhms(1979, 12, 30, 0, 0, 0)); }, "GPSws", "WEEK not valid");
  ExpectReport([] { ymdhms2GPSws(ymdhms(1901, 1, 1, 0, 0, 0)); }, "GPSws", "WEEK not valid");
  // 24:00:00 on the last day of the week is past its end.
  ExpectReport([] { ymdhms2GPSws(ymdhms(2017, 2, 4, 24, 0, 0)); }, "GPSws", "SECOND not valid");
}

TEST(mjd2GPSws, WeekFromTheFullDayCount) {
  const GPSws start = mjd2GPSws(mjd(44244, 0));
  EXPECT_EQ(start.GetWeek(), 0);
  EXPECT_EQ(start.GetSecond(), 0.0L);
  const GPSws worked = mjd2GPSws(mjd(57787, 14706.7L));
  EXPECT_EQ(worked.GetWeek(), 1934);
  EXPECT_NEAR(static_cast<double>(worked.GetSecond()), 446706.7, 1e-10);
  // 65536 days after the GPS epoch: no 16-bit wrap of the day count.
  const GPSws far = mjd2GPSws(mjd(109780, 0));
  EXPECT_EQ(far.GetWeek(), 9362);
  EXPECT_EQ(far.GetWeekDay(), 2);
  // 128243 - 44244 = 83999 days = 11999*7 + 6, the last day of week 11999, so day 128244 would
  // start week 12000, which is refused.
  EXPECT_EQ(mjd2GPSws(mjd(128243, 86399)).GetWeek(), 11999);
  ExpectReport([] { mjd2GPSws(mjd(128244, 0)); }, "GPSws", "WEEK not valid");
  // Before the epoch this path reports SECOND, even for day 0.
  ExpectReport([] { mjd2GPSws(mjd(44243, 86399)); }, "GPSws", "SECOND not valid");
  ExpectReport([] { mjd2GPSws(mjd(0, 0)); }, "GPSws", "SECOND not valid");
  // Beyond 65535 weeks the week must not wrap round to 0.
  ExpectReport(
      [] {
        mjd m(44244, 0);
        m += 7L * 65536;
        mjd2GPSws(m);
      },
      "GPSws", "WEEK not valid");
}

TEST(GPSws2mjd, DayAndSecondOfDay) {
  // Week 1934 starts on day 44244 + 13538 = 57782, and 446706.7 s is 5 days plus 14706.7 s, which
  // gives 57787.
  const mjd worked = GPSws2mjd(GPSws(1934, 446706.7L));
  EXPECT_EQ(worked.GetMJDay(), 57787u);
  EXPECT_EQ(worked.GetSecond(), std::fmod(static_cast<double>(446706.7L), 86400.0));
  EXPECT_EQ(GPSws2mjd(GPSws(0, 0)).GetMJDay(), 44244u);
  // 604799.5 = 6*86400 + 86399.5, so this is the last half second accepted.
  const mjd last = GPSws2mjd(GPSws(11999, 604799.5L));
  EXPECT_EQ(last.GetMJDay(), 128243u);
  EXPECT_EQ(last.GetSecond(), 86399.5L);
  // A second of week that rounds to the end of a day gives the next day, not
  // second 0 of the day before it.
  const mjd edge = GPSws2mjd(GPSws(1934, 86400 - 1e-12L));
  EXPECT_EQ(edge.GetMJDay(), 57783u);
  EXPECT_EQ(edge.GetSecond(), 0.0L);
}

struct FromGPSCase { GPSws epoch; unsigned short y, mo, d, h, mi; long double s, tolerance; };
TEST(GPSws2ymdhms, DateAndTimeOfDay) {
  const FromGPSCase cases[] = {
      {GPSws(0, 0), 1980, 1, 6, 0, 0, 0, 0},
      {GPSws(1934, 446706.7L), 2017, 2, 3, 4, 5, 6.7L, 1e-10L},
      // 5e-6 s below a whole minute carries; 2e-5 s below does not.
      {GPSws(1934, 86400 + 3600 + 120 - 5e-6L), 2017, 1, 30, 1, 2, 0, 0},
      {GPSws(1934, 86400 + 3600 + 120 - 2e-5L), 2017, 1, 30, 1, 1, 59.99998L, 1e-10L},
      // Rounded to the end of the day: hour 24 of the same day.
      {GPSws(1934, 86400 - 5e-6L), 2017, 1, 29, 24, 0, 0, 0},
      {GPSws(1934, 86400 - 1e-12L), 2017, 1, 30, 0, 0, 0, 0},
      {GPSws(11478, 2 * 86400 + 0.5L), 2199, 12, 31, 0, 0, 0.5L, 1e-10L},
  };
  // The cases pin down rounding: a shortfall of 5e-6 s below a minute or below the day's end
  // rounds up, giving hour 24 at the day's end, while 1e-12 s below the day's end gives the next
  // day at 0 h.
  for (const auto& c : cases) {
    const ymdhms t = GPSws2ymdhms(c.epoch);
    SCOPED_TRACE(std::to_string(c.epoch.GetWeek()) + " " + std::to_string(static_cast<double>(c.epoch.GetSecond())));
    ExpectDate(t, c.y, c.mo, c.d);
    EXPECT_EQ(t.GetHour(), c.h);
    EXPECT_EQ(t.GetMinute(), c.mi);
    EXPECT_NEAR(static_cast<double>(t.GetSecond()), static_cast<double>(c.s), static_cast<double>(c.tolerance));
  }
  // 2200-01-01 is day 3 of week 11478.
  ExpectReport([] { GPSws2ymdhms(GPSws(11478, 3 * 86400)); }, "ymdhms", "YEAR not valid");
}

TEST(TimeConverse, ConversionsAgreeOverTheGPSWeeks) {
  // Every 13th day from the GPS epoch to 2199-12-31; 13 and 7 share no factor, so the sampled days
  // fall on every weekday. The 43200.25 s keeps the time away from the edges of the day.
  for (unsigned long d = 44244; d <= 124592; d += 13) {
    const mjd m(d, 43200.25L);
    const GPSws viaMJD = mjd2GPSws(m);
    const ymdhms t = mjd2ymdhms(m);
    const GPSws viaDate = ymdhms2GPSws(t);
    ASSERT_EQ(viaMJD.GetWeek(), (d - 44244) / 7) << d;
    ASSERT_EQ(viaDate.GetWeek(), viaMJD.GetWeek()) << d;
    ASSERT_NEAR(static_cast<double>(viaDate.GetSecond()), static_cast<double>(viaMJD.GetSecond()), 1e-9) << d;
    // Both routes back to a day number must return the day they started from.
    ASSERT_EQ(GPSws2mjd(viaMJD).GetMJDay(), d);
    ASSERT_EQ(ymdhms2mjd(GPSws2ymdhms(viaMJD)).GetMJDay(), d);
  }
}

struct SplitCase { long double second; unsigned short h, m; long double s; };
TEST(TimeConverse, Sec2HMS) {
  // 1e-11 s short of an hour splits as 1:00:00, and 5e-11 s short of the day gives 24:00:00, not
  // 0:00 of the next day.
  const SplitCase cases[] = {
      {3599.99999999999L, 1, 0, 0}, {45015.5L, 12, 30, 15.5L}, {86399.99999999995L, 24, 0, 0},
      {3660, 1, 1, 0},              {0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // The outputs start at 99, so any that are left unwritten show up as failures.
    unsigned short h = 99, m = 99;
    long double s = 99;
    Sec2HMS(c.second, h, m, s);
    EXPECT_EQ(h, c.h) << static_cast<double>(c.second);
    EXPECT_EQ(m, c.m) << static_cast<double>(c.second);
    EXPECT_NEAR(static_cast<double>(s), static_cast<double>(c.s), 1e-10) << static_cast<double>(c.second);
  }
  unsigned short h, m;
  long double s;
  // 3660 s must give exactly 0 s, not just a value within the tolerance used above.
  Sec2HMS(3660, h, m, s);
  EXPECT_EQ(s, 0.0L);
}

TEST(TimeConverse, LeapSecond) {
  // Pairs of neighbouring days fix when the count changes: 12 to 13 at 51179, 13 to 14 at 53736
  // and 17 to 18 at 57754. Days 0 and 199999 check the values before the first change and far
  // beyond the last.
  const std::pair<unsigned long, long> cases[] = {
      {0, -9},      {41316, -9},  {41317, -9},  {41499, -8},  {44238, -1}, {44239, 0},
      {51178, 12},  {51179, 13},  {53735, 13},  {53736, 14},  {57753, 17}, {57754, 18},
      {60000, 18},  {199999, 18},
  };
  // Each day is taken at second 43200, midway through the day.
  for (const auto& c : cases) EXPECT_EQ(LeapSecond(mjd(c.first, 43200)), c.second) << c.first;
}
