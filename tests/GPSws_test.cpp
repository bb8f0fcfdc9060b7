/*
 * Tests the GPSws epoch of week and second of week: the range check that the constructor, Set,
 * SetWeek, SetSecond, copying, assignment and reading apply; addition that carries whole weeks;
 * the day of week; and the print layouts. The layouts depend on the process-wide
 * gpswsns::PrintFormat and gpswsns::NDecSecond. A rejected epoch ends its process with a class
 * report. In the cases, an empty message means the statement passes with no report.
 */
#include "GNSS/GPSws.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <sstream>
#include <string>

#include "ProcessRun.h"
#include "Reports.h"

using skylagtest::RunInChild;

namespace {

std::string Report(const std::string& message) { return skylagtest::ClassReport("GPSws", message); }

void ExpectOutcome(const std::function<void()>& statement, const std::string& message) {
  skylagtest::ExpectClassOutcome("GPSws", statement, message);
}

// The member initializers take a snapshot of both globals when the object is built, and the
// destructor puts them back, so a test that switches layouts leaves the next test with the
// settings it found.
struct PrintSettings {
  unsigned short format = gpswsns::PrintFormat, n = gpswsns::NDecSecond;
  ~PrintSettings() {
    gpswsns::PrintFormat = format;
    gpswsns::NDecSecond = n;
  }
};

// This is typed unsigned short so that `g += fiveWeeks` adds whole weeks rather than seconds:
// 11998 + 5 gives 12003, which is past the highest valid week of 11999.
const unsigned short fiveWeeks = 5;

}  // namespace

TEST(GPSws, DefaultEpochIsUncheckedWeekZero) {
  const GPSws g;
  EXPECT_EQ(g.GetWeek(), 0);
  EXPECT_EQ(g.GetSecond(), 0.0L);
  ExpectOutcome([] { GPSws quiet; }, "");
}

struct CheckCase { unsigned short week; long double second; const char* message; };
// The week is checked before the second: in {12000, -1} both are out of range, and only "WEEK not
// valid" is reported. The valid ranges are week 0 to 11999 and second from 0 up to, but not
// including, 604800; NaN is refused.
TEST(GPSwsCheck, WeekThenSecond) {
  const CheckCase cases[] = {
      {0, 0, ""},
      {11999, 604799.999L, ""},
      {12000, 0, "WEEK not valid"},
      {2000, 604800, "SECOND not valid"},
      {2000, -0.001L, "SECOND not valid"},
      {2000, std::numeric_limits<long double>::quiet_NaN(), "SECOND not valid"},
      {12000, -1, "WEEK not valid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.week));
    ExpectOutcome([&] { GPSws g(c.week, c.second); }, c.message);
    ExpectOutcome([&] { GPSws g; g.Set(c.week, c.second); }, c.message);
  }
  ExpectOutcome([] { GPSws().SetWeek(12000); }, "WEEK not valid");
  ExpectOutcome([] { GPSws().SetSecond(604800); }, "SECOND not valid");
  // The report goes to standard output after the text already written there, and the child exits
  // with 1.
  auto midLine = RunInChild([] {
    std::cout << "week";
    GPSws g(12000, 0);
  });
  EXPECT_PROCESS(midLine, "week" + Report("WEEK not valid"), "", 1);
}

TEST(GPSwsCopy, CopyAndAssignmentCheckTheCopiedEpoch) {
  // Whole weeks are added unchecked; the copy finds them.
  ExpectOutcome(
      [] {
        GPSws g(11998, 0);
        g += fiveWeeks;
        if (g.GetWeek() != 12003) std::cout << "wrong";
      },
      "");
  ExpectOutcome(
      [] {
        GPSws g(11998, 0);
        g += fiveWeeks;
        GPSws copy(g);
      },
      "WEEK not valid");
  ExpectOutcome(
      [] {
        GPSws g(11998, 0);
        g += fiveWeeks;
        GPSws target;
        target = g;
      },
      "WEEK not valid");
  ExpectOutcome(
      [] {
        GPSws g(11998, 0);
        g += fiveWeeks;
        // Assigning an epoch to itself runs no check, even though g holds week 12003.
        GPSws& same = g;
        g = same;
      },
      "");
}

TEST(GPSws, DayOfWeekAndSecondOfDay) {
  // The day is the whole number of days in the second of week: 86399.9 gives 0 and 86400 gives 1.
  // For the second of day, 349200 - 4 * 86400 = 3600.
  EXPECT_EQ(GPSws(2000, 86399.9L).GetWeekDay(), 0);
  EXPECT_EQ(GPSws(2000, 86400).GetWeekDay(), 1);
  EXPECT_EQ(GPSws(2000, 604799).GetWeekDay(), 6);
  EXPECT_EQ(GPSws(2000, 349200).GetDaySecond(), 3600.0L);
  EXPECT_NEAR(static_cast<double>(GPSws(1934, 446706.7L).GetDaySecond()), 14706.7, 1e-10);
}

struct AddCase { unsigned short week; long double second, dsec; unsigned short weekAfter; long double secondAfter; };
TEST(GPSwsArithmetic, AddSecondsCarriesWholeWeeks) {
  // A negative step borrows a week: 5 - 10 gives week 1999, second 604795.
  const AddCase cases[] = {
      {2000, 0, 3 * 604800.0L + 10, 2003, 10},
      {2000, 5, -10, 1999, 604795},
      {2000, 10, 604795, 2001, 5},
      {2000, 0, 604800, 2001, 0},
      {2000, 604799, 1 - 5e-13L, 2001, 0},  // less than 1e-12 s below the end of the week
      {2000, 100, -2 * 604800.0L - 50, 1998, 50},
      {0, 5, -10, 65535, 604795},  // the week counts in 16 bits
  };
  for (const auto& c : cases) {
    GPSws g(c.week, c.second);
    g += c.dsec;
    EXPECT_EQ(g.GetWeek(), c.weekAfter) << c.week << " + " << static_cast<double>(c.dsec);
    EXPECT_NEAR(static_cast<double>(g.GetSecond()), static_cast<double>(c.secondAfter), 1e-12)
        << c.week << " + " << static_cast<double>(c.dsec);
  }
}

TEST(GPSwsArithmetic, UnrepresentableStepsLeaveAnEpochTheCheckRefuses) {
  // A step of 1e30 s leaves a week that is out of range, and an infinite step leaves a second that
  // is out of range; the check only shows either when the epoch is copied.
  ExpectOutcome(
      [] {
        GPSws g(2000, 0);
        g += 1e30L;
        GPSws copy(g);
      },
      "WEEK not valid");
  ExpectOutcome(
      [] {
        GPSws g(2000, 0);
        g += std::numeric_limits<long double>::infinity();
        GPSws copy(g);
      },
      "SECOND not valid");
}

TEST(GPSwsRead, WeekAndSecondThenTheCheck) {
  std::istringstream in("2000 345600\n1934\t446706.7");
  GPSws a, b;
  in >> a >> b;
  EXPECT_FALSE(in.fail());
  EXPECT_EQ(a.GetWeek(), 2000);
  EXPECT_EQ(a.GetSecond(), 345600.0L);
  EXPECT_EQ(b.GetWeek(), 1934);
  EXPECT_EQ(b.GetSecond(), 446706.7L);
  // The week is refused whenever the read number lies outside 0 to 11999, including values that do
  // not fit in 16 bits.
  const std::pair<const char*, const char*> bad[] = {
      {"12000 0", "WEEK not valid"},
      {"2000 604800", "SECOND not valid"},
      {"-63536 0", "WEEK not valid"},  // would wrap round to 2000
      {"70000 0", "WEEK not valid"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.first);
    ExpectOutcome([&] {
      std::istringstream text(c.first);
      GPSws g;
      text >> g;
    }, c.second);
  }
}

struct LayoutCase { unsigned short format, n; GPSws epoch; const char* text; };
TEST(GPSwsPrint, Layouts) {
  PrintSettings keep;
  const GPSws w(1934, 446706.7L);
  // 446706.7 - 5 * 86400 = 14706.7 s into day 5, which is 04:05:06.7. With N 0 the second rounds
  // up to 446707 or 04:05:07. 90060 s is day 1 at 01:01:00. The week is zero-padded to four
  // digits, and the unknown format 5 writes nothing.
  const LayoutCase cases[] = {
      {gpswsns::GPSWS, 1, w, " 1934 446706.7"},
      {gpswsns::GPSWDS, 1, w, " 1934 5 14706.7"},
      {gpswsns::GPSWDHMS, 1, w, " 1934 5  04:05:06.7"},
      {gpswsns::GPSWD, 1, w, " 1934 5"},
      {gpswsns::SP3, 1, w, " 1934 446706.70000000"},
      {5, 1, w, ""},
      {gpswsns::GPSWS, 0, w, " 1934  446707"},
      {gpswsns::GPSWDHMS, 0, w, " 1934 5  04:05:07"},
      {gpswsns::GPSWDHMS, 2, GPSws(2000, 90060), " 2000 1  01:01:00.00"},
      {gpswsns::GPSWD, 1, GPSws(7, 0), " 0007 0"},
  };
  for (const auto& c : cases) {
    gpswsns::PrintFormat = c.format;
    gpswsns::NDecSecond = c.n;
    std::ostringstream out;
    out << c.epoch;
    EXPECT_EQ(out.str(), c.text) << "format " << c.format << " N " << c.n;
  }
}

struct StateCase { unsigned short format; bool fixed; int precision; char fill; };
TEST(GPSwsPrint, StreamStateEachLayoutLeaves) {
  PrintSettings keep;
  const int n = 2;
  // Layouts that print a second leave the stream fixed, with precision N (8 for SP3). GPSWD and
  // format 5 leave the precision of 3 as it was. Only format 5 keeps the fill '*'. Every layout
  // leaves the width at 0.
  const StateCase cases[] = {
      {gpswsns::GPSWS, true, n, ' '}, {gpswsns::GPSWDS, true, n, ' '}, {gpswsns::GPSWDHMS, true, n, ' '},
      {gpswsns::GPSWD, false, -1, ' '}, {gpswsns::SP3, true, 8, ' '},  {5, false, -1, '*'},
  };
  for (const auto& c : cases) {
    gpswsns::PrintFormat = c.format;
    gpswsns::NDecSecond = n;
    std::ostringstream out;
    out.fill('*');
    out.precision(3);
    out << GPSws(1934, 446706.7L);
    EXPECT_EQ((out.flags() & std::ios::floatfield) == std::ios::fixed, c.fixed) << "format " << c.format;
    EXPECT_EQ(out.precision(), c.precision < 0 ? 3 : c.precision) << "format " << c.format;
    EXPECT_EQ(out.fill(), c.fill) << "format " << c.format;
    EXPECT_EQ(out.width(), 0) << "format " << c.format;
  }
}
