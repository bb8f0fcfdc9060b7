// The table writer's exact fixed notation against the stream's on tricky
// values, its buffer's order and flushing, and whole delay tables written
// through it against the same tables written by the stream alone.
#include "src/TableWriter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "GNSS/TECError.h"
#include "PROGINC/ProgramError.h"
#include "ProcessRun.h"
#include "src/SkyLagc.h"

namespace {

std::string ByStream(long double v, int width, int precision) {
  std::ostringstream os;
  os << std::fixed << std::setw(width) << std::setprecision(precision) << v;
  return os.str();
}

// The exact path's own cases, on the platforms where the writer takes it.
#define SKIP_WITHOUT_EXACT_PATH() \
  if (!tablewriterdetail::kExactPath) GTEST_SKIP() << "the stream formats every number here"

// The exact path's text, or "(stream)" where it hands the value back.
std::string ByExactPath(long double v, int width, int precision) {
  char out[tablewriterdetail::kFieldRoom];
  char* end = tablewriterdetail::FormatFixed(out, v, width, precision);
  return end == nullptr ? "(stream)" : std::string(out, end);
}

long double Bits(std::uint64_t significand, std::uint16_t signExponent) {
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &significand, 8);
  std::memcpy(bytes + 8, &signExponent, 2);
  long double v;
  std::memcpy(&v, bytes, sizeof v);
  return v;
}

struct FixedCase {
  long double value;
  int width, precision;
  const char* text;  // what the stream writes
};

TEST(TableWriterFixed, TrickyValuesAsTheStreamWritesThem) {
  SKIP_WITHOUT_EXACT_PATH();
  const FixedCase cases[] = {
      // Exact ties at the last decimal go to the even digit.
      {0.125L, 0, 2, "0.12"},
      {0.375L, 0, 2, "0.38"},
      {2.5L, 0, 0, "2"},
      {3.5L, 0, 0, "4"},
      {0.0625L, 8, 3, "   0.062"},
      {-0.0625L, 8, 3, "  -0.062"},
      {1.0625L, 15, 3, "          1.062"},
      {43199.75L, 8, 1, " 43199.8"},
      {43199.25L, 8, 1, " 43199.2"},
      // Not ties in binary: 0.05 lies above its decimal, 0.35 and 2.675 below.
      {0.05L, 0, 1, "0.1"},
      {0.35L, 0, 1, "0.3"},
      {2.675L, 0, 2, "2.67"},
      // Carries through every digit.
      {9.9996L, 15, 3, "         10.000"},
      {86399.96L, 8, 1, " 86400.0"},
      {-999.9996L, 12, 3, "   -1000.000"},
      // Signs: negative zero and negative values that round to zero keep it.
      {-0.0L, 15, 3, "         -0.000"},
      {0.0L, 15, 3, "          0.000"},
      {-0.0004L, 12, 3, "      -0.000"},
      {-0.0005L, 12, 3, "      -0.000"},  // just above -0.0005
      {-0.00050001L, 12, 3, "      -0.001"},
      // The no-value marker of the maps and what it scales to.
      {9999.0L, 15, 3, "       9999.000"},
      {9999e-1L, 12, 3, "     999.900"},
      // Decimal years and MJD seconds of the table.
      {2017.0013699L, 13, 7, " 2017.0013699"},
      {2016.9999999999L, 13, 7, " 2017.0000000"},
      // Wider than the column: written whole.
      {123456789012.345L, 15, 3, "123456789012.345"},
      {-12345678901.5L, 12, 3, "-12345678901.500"},
      // Binary exponents far from 0.
      {1e-30L, 15, 3, "          0.000"},
      {LDBL_TRUE_MIN, 0, 19, "0.0000000000000000000"},
      {-LDBL_MIN, 0, 3, "-0.000"},
      {18446744073709551615.0L, 0, 0, "18446744073709551615"},
      {0.5L, 0, 0, "0"},
      {1.5L, 0, 0, "2"},
      // Eight whole digits and more, signed and not, with eight decimals.
      {99999999.25L, 0, 2, "99999999.25"},
      {-99999999.5L, 12, 1, " -99999999.5"},
      {-9999999.5L, 12, 1, "  -9999999.5"},
      {100000000.125L, 0, 3, "100000000.125"},
      {-0.00390625L, 0, 8, "-0.00390625"},
  };
  for (const FixedCase& c : cases) {
    EXPECT_EQ(ByStream(c.value, c.width, c.precision), c.text) << "the case itself";
    EXPECT_EQ(ByExactPath(c.value, c.width, c.precision), c.text)
        << std::setprecision(25) << c.value << " width " << c.width << " precision " << c.precision;
  }
}

TEST(TableWriterFixed, ValuesBeyondTheExactPathAreLeftToTheStream) {
  SKIP_WITHOUT_EXACT_PATH();
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  const long double inf = std::numeric_limits<long double>::infinity();
  const long double unnormal = Bits(0x4000000000000000ULL, 0x3fff);  // exponent of 1, no top bit
  const long double values[] = {nan, -nan, inf, -inf, 1e30L, LDBL_MAX, 18446744073709551616.0L, unnormal};
  for (long double v : values) EXPECT_EQ(ByExactPath(v, 15, 3), "(stream)") << v;
  // Scaled beyond 2^64, a precision beyond 19 or a field beyond 64.
  EXPECT_EQ(ByExactPath(2e16L, 0, 3), "(stream)");
  EXPECT_EQ(ByExactPath(1.0L, 0, 20), "(stream)");
  EXPECT_EQ(ByExactPath(1.0L, 65, 3), "(stream)");
}

// Every odd multiple of 2^-(p+1) is an exact tie at p decimals.
TEST(TableWriterFixed, EveryExactTieAsTheStream) {
  SKIP_WITHOUT_EXACT_PATH();
  for (int p = 0; p <= 8; ++p)
    for (long n = -300; n <= 300; ++n) {
      const long double v = std::ldexp(static_cast<long double>(2 * n + 1), -(p + 1));
      ASSERT_EQ(ByExactPath(v, 12, p), ByStream(v, 12, p)) << std::setprecision(25) << v << " precision " << p;
    }
}

// Random significands across the exponents the exact path takes, and some
// beyond; random widths and precisions.
TEST(TableWriterFixed, RandomValuesAsTheStream) {
  SKIP_WITHOUT_EXACT_PATH();
  std::mt19937_64 random(20250101);
  int exact = 0;
  const int n = 40000;
  for (int i = 0; i < n; ++i) {
    const std::uint64_t significand = random() | (1ULL << 63);
    const int exponent = static_cast<int>(random() % 200) - 140;  // 2^-140 to 2^123
    const std::uint16_t head = static_cast<std::uint16_t>((16383 + exponent) | (random() % 2 ? 0x8000 : 0));
    const long double v = Bits(significand, head);
    const int width = static_cast<int>(random() % 30), precision = static_cast<int>(random() % 20);
    const std::string fast = ByExactPath(v, width, precision);
    if (fast == "(stream)") continue;
    ++exact;
    ASSERT_EQ(fast, ByStream(v, width, precision)) << std::setprecision(25) << v << " width " << width
                                                   << " precision " << precision;
  }
  EXPECT_GT(exact, n / 2);
}

TEST(TableWriterFixed, UnsignedAsTheStream) {
  SKIP_WITHOUT_EXACT_PATH();
  const std::uint32_t values[] = {0, 7, 57754, 199999, 1234567, 4294967295u};
  for (std::uint32_t v : values) {
    std::ostringstream os;
    os << std::setw(6) << v;
    char out[tablewriterdetail::kFieldRoom];
    EXPECT_EQ(std::string(out, tablewriterdetail::FormatUnsigned(out, v, 6)), os.str());
  }
}

// The fields through a writer, and the same statements on a stream: the
// same text and the same notation and precision left behind.
void WriteFields(std::ostream& os, bool throughWriter) {
  const long double values[] = {2017.0013699L, 43200.0L, -0.0L, std::numeric_limits<long double>::quiet_NaN(),
                                1e300L, 3.0625L};
  if (throughWriter) {
    TableWriter table(os);
    table.Fixed(0.5, 9, 3);  // a double, first: nothing before it sets fixed notation
    for (long double v : values) {
      table.Fixed(v, 15, 3);
      table.Unsigned(57754, 6);
      table.Text("   ", 3);
    }
    table.Fixed(12.3456, 12, 1);  // a double, last: the state it leaves
  } else {
    os << std::fixed << std::setw(9) << std::setprecision(3) << 0.5;
    for (long double v : values) os << std::fixed << std::setw(15) << std::setprecision(3) << v << std::setw(6)
                                    << std::uint32_t{57754} << "   ";
    os << std::fixed << std::setw(12) << std::setprecision(1) << 12.3456;
  }
}

TEST(TableWriter, SameTextAndStreamStateAsTheStatements) {
  std::ostringstream byWriter, byStream;
  WriteFields(byWriter, true);
  WriteFields(byStream, false);
  EXPECT_EQ(byWriter.str(), byStream.str());
  EXPECT_EQ(byWriter.precision(), byStream.precision());
  EXPECT_EQ(byWriter.flags(), byStream.flags());
  EXPECT_TRUE(byWriter.good());
}

// Fixed leaves the stream in fixed notation as std::fixed does, whatever
// notation it was in: from scientific, not both flags (hexadecimal floating
// point). Through the writer's buffer, and through the stream (tied).
TEST(TableWriter, LeavesTheNotationThatFixedLeaves) {
  for (const bool tied : {false, true}) {
    std::ostringstream os, other;
    os << std::scientific;
    if (tied) os.tie(&other);
    {
      TableWriter table(os);
      table.Fixed(1.0L, 6, 3);
      os << ' ' << 2.0;
      table.Fixed(3.0, 6, 3);
    }
    os << ' ' << 4.0;
    EXPECT_EQ(os.str(), " 1.000 2.000 3.000 4.000") << (tied ? "tied" : "");
  }
}

// A stream in another state than the initial one is written by itself.
TEST(TableWriter, StreamOutOfItsInitialStateWritesItself) {
  std::ostringstream other;
  auto showPos = [](std::ostream& os) { os << std::showpos; };
  auto starFill = [](std::ostream& os) { os << std::setfill('*'); };
  auto left = [](std::ostream& os) { os << std::left; };
  auto tied = [&other](std::ostream& os) { os.tie(&other); };
  const std::vector<std::function<void(std::ostream&)>> states = {showPos, starFill, left, tied};
  for (const auto& state : states) {
    std::ostringstream byWriter, byStream;
    state(byWriter);
    state(byStream);
    {
      TableWriter table(byWriter);
      EXPECT_FALSE(table.Direct());
    }
    WriteFields(byWriter, true);
    WriteFields(byStream, false);
    EXPECT_EQ(byWriter.str(), byStream.str());
  }
}

// A failed stream writes nothing, through the writer as by itself, and
// stays failed: bad, or failed without being bad.
TEST(TableWriter, FailedStreamStaysFailedAndEmpty) {
  for (const std::ios_base::iostate failed : {std::ios_base::badbit, std::ios_base::failbit}) {
    std::ostringstream os, byStream;
    os.setstate(failed);
    byStream.setstate(failed);
    WriteFields(os, true);
    WriteFields(byStream, false);
    EXPECT_EQ(os.str(), "") << failed;
    EXPECT_EQ(os.rdstate() & failed, failed);
    EXPECT_EQ(os.rdstate(), byStream.rdstate()) << failed;
  }
}

// A column after another number: a text that fills its width, or runs past
// it, stands after one blank; shorter ones are Fixed's. The exact path and
// the stream (a tied stream) write the same, and leave the same state.
struct ColumnCase {
  long double value;
  int width, precision;
  const char* text;
};
TEST(TableWriter, ColumnThatFillsItsWidthStandsAfterABlank) {
  const ColumnCase cases[] = {
      {86399.96L, 8, 1, " 86400.0"},
      {-9999.94L, 8, 1, " -9999.9"},
      {-9999.96L, 8, 1, " -10000.0"},
      {99999.96L, 8, 1, " 100000.0"},  // rounded up to the width
      {115200, 8, 1, " 115200.0"},
      {-1234567.5L, 8, 1, " -1234567.5"},
      {1234000000, 15, 3, " 1234000000.000"},
      {12340000000, 15, 3, " 12340000000.000"},
      {10000000, 12, 3, " 10000000.000"},
      {-123400000, 12, 3, " -123400000.000"},
      {1e17L, 15, 3, " 100000000000000000.000"},  // beyond the exact path
      {-0.0L, 8, 1, "    -0.0"},
  };
  std::ostringstream other;
  for (const ColumnCase& c : cases)
    for (const bool tied : {false, true})
      for (const bool asDouble : {false, true}) {
        std::ostringstream os;
        if (tied) os.tie(&other);
        {
          TableWriter table(os);
          if (asDouble)
            table.Column(static_cast<double>(c.value), c.width, c.precision);
          else
            table.Column(c.value, c.width, c.precision);
        }
        EXPECT_EQ(os.str(), c.text) << c.text << (tied ? " tied" : "") << (asDouble ? " double" : "");
        EXPECT_EQ(os.precision(), c.precision);
        EXPECT_EQ(os.flags() & std::ios_base::floatfield, std::ios_base::fixed);
      }
}

// A stream buffer that takes the text up to its `cut`-th character: of the
// piece handed to it across that point, only the part before. Later pieces
// it takes whole when it `resumes`, else none.
class PartialBuffer : public std::streambuf {
 public:
  PartialBuffer(size_t cut, bool resumes) : cut(cut), resumes(resumes) {}
  std::string text;

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    size_t take = static_cast<size_t>(n);
    if (!passed && text.size() + take > cut) {
      take = cut - text.size();
      passed = true;
    } else if (passed && !resumes) {
      take = 0;
    }
    text.append(s, take);
    return static_cast<std::streamsize>(take);
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char one = traits_type::to_char_type(c);
    return xsputn(&one, 1) == 1 ? c : traits_type::eof();
  }

 private:
  size_t cut;
  bool resumes, passed = false;
};

// A stream whose buffer takes only part of the text is bad once the writer
// is done, as after the statements, even when its buffer takes all the
// later text; what it holds is the beginning of the table, so no row
// follows a gap. Through the writer's buffer, and through the stream (tied);
// the text of the writer's fields, or text written to the writer's stream
// and flushed every 7919 lines: the buffer hands on its first 65536
// characters when full and the next ones at the first flush, where the cut
// at 70000 falls.
struct PartialCase { size_t cut; bool resumes, throughStream; };
TEST(TableWriter, StreamThatTakesPartOfTheTextIsLeftBad) {
  std::ostringstream whole, other;
  for (int i = 0; i < 20000; ++i) whole << std::fixed << std::setw(10) << std::setprecision(1) << i * 0.5L << "\n";
  // All but the last character: lost when the writer hands on its last text.
  const size_t allButOne = whole.str().size() - 1;
  const PartialCase cases[] = {{100, false, false}, {allButOne, false, false}, {1000, true, false},
                               {100, false, true},  {allButOne, false, true},  {1000, true, true},
                               {70000, true, true}};
  for (const auto& c : cases)
    for (const bool tied : {false, true}) {
      PartialBuffer target(c.cut, c.resumes);
      std::ostream os(&target);
      if (tied) os.tie(&other);
      {
        TableWriter table(os);
        for (int i = 0; i < 20000; ++i) {
          if (c.throughStream) {
            table.Stream() << std::fixed << std::setw(10) << std::setprecision(1) << i * 0.5L << "\n";
            if (i % 7919 == 7918) table.Stream() << std::flush;
            continue;
          }
          table.Fixed(i * 0.5L, 10, 1);
          table.Text("\n", 1);
        }
      }
      const std::string what = "cut " + std::to_string(c.cut) + (c.resumes ? " resumes" : "") + (tied ? " tied" : "") +
                               (c.throughStream ? " through the stream" : "");
      EXPECT_TRUE(os.bad()) << what;
      // Not spelled out on failure: the texts are a table long.
      EXPECT_EQ(target.text.size(), c.cut) << what;
      EXPECT_TRUE(target.text == whole.str().substr(0, c.cut)) << what << ": not the beginning of the table";
    }
}

// Far more than the buffer holds, with text of the stream itself between
// the writer's fields: all of it, in order.
TEST(TableWriter, LongTableAndStreamTextKeepTheirOrder) {
  std::ostringstream byWriter, byStream;
  {
    TableWriter table(byWriter);
    for (int i = 0; i < 20000; ++i) {
      table.Fixed(i * 0.1L, 10, 1);
      if (i % 997 == 0) byWriter << " report " << i;
      table.Text("\n", 1);
    }
  }
  for (int i = 0; i < 20000; ++i) {
    byStream << std::fixed << std::setw(10) << std::setprecision(1) << i * 0.1L;
    if (i % 997 == 0) byStream << " report " << i;
    byStream << "\n";
  }
  EXPECT_EQ(byWriter.str(), byStream.str());
}

// Reports end the process in the middle of the table: what the table held
// reaches standard output first, before a report there or on standard error.
TEST(TableWriter, ReportsInTheMiddleOfTheTableComeAfterTheRows) {
  const std::string rows = "    1.0\n    2.0\n";
  auto rowsThen = [](auto report) {
    return [report] {
      TableWriter table(std::cout);
      table.Fixed(1.0L, 7, 1);
      table.Text("\n", 1);
      table.Fixed(2.0L, 7, 1);
      table.Text("\n", 1);
      report();
    };
  };
  EXPECT_PROCESS(skylagtest::RunInChild(rowsThen([] { ExistError("TEC: no such map", 1, 2, 3, 4); })),
                 rows +
                     "\n************************************************************\nTEC::ERROR:\n\n\tTEC: no such map "
                     "[    1,    2,    3,    4]\n\n************************************************************\n"
                     "Exiting program...\n\n",
                 "", 1);
  EXPECT_PROCESS(skylagtest::RunInChild(rowsThen([] { ProgramError("SkyLag", "STOP"); })), rows,
                 "\n**** SkyLag: Error -> STOP ****\n     Exiting SkyLag ... \n\n", 1);
}

// Whole runs of the application in a child: once as it writes its table,
// once with standard output tied to another stream, which changes nothing
// that is written but sends every field through the stream's own formatting.
skylagtest::ProcessResult RunApplication(const std::vector<std::string>& args, bool byStream) {
  return skylagtest::RunInChild([&args, byStream] {
    if (chdir(SKYLAG_TEST_DATA) != 0) std::exit(126);
    static std::ostringstream elsewhere;
    if (byStream) std::cout.tie(&elsewhere);
    std::vector<const char*> argv = {"skylag"};
    for (const auto& a : args) argv.push_back(a.c_str());
    IONEXHeader ihead;
    IONEXData idata(ihead);
    IONEX ion(ihead, idata);
    SkyLagc SkyL(ihead, idata, ion);
    SkyL.GetFiles(static_cast<int>(argv.size()), argv.data());
    SkyL.ReadFile();
    SkyL.PrintSet();
    SkyL.PrintObs();
  });
}

// Empty when equal, else the first line that differs: tables of 86400 rows
// are too long for a comparison that spells out their difference.
std::string FirstDifference(const std::string& a, const std::string& b) {
  if (a == b) return "";
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  const size_t from = a.rfind('\n', at) == std::string::npos ? 0 : a.rfind('\n', at) + 1;
  return "line at " + std::to_string(from) + ":\n" + a.substr(from, a.find('\n', at) - from) + "\n" +
         b.substr(from, b.find('\n', at) - from);
}

TEST(TableWriter, WholeTablesAsTheStreamWritesThem) {
  const std::vector<std::vector<std::string>> runs = {
      {"-iskylag_klob0010.17n", "-#86399", "-f-33.7", "-l-170.25", "-e12.5", "-a222"},
      {"-iskylag_klob0010.17n", "-#86399", "-f89.9", "-l359.99", "-e0", "-a-359", "-c"},
      {"-iskylag_grad0010.17i", "-#86399", "-e30", "-a90", "-c"},
      {"-iskylag_grad0010.17i", "-#7", "-s2017-01-01-00:00:00.05", "-z2017-01-01-23:59:59.95", "-ut", "-p3"},
      {"-iskylag_grad0010.17i", "-#999", "-f-89.5", "-l-179.9", "-e0.25", "-p1"},
      {"-iskylag_grad0010.17i", "-t13:27:41.35"},
      {"-iskylag_grad0010.17i", "-t24:00:00"},
      {"-iskylag_klob0010.17n", "-t24:00:00.5"},
      {"-iskylag_klob0010.17n", "-#5", "-s2017-01-01-24:00:00"},
      {"-iskylag_short0010.17i", "-#23", "-v"},
  };
  for (const auto& args : runs) {
    const skylagtest::ProcessResult direct = RunApplication(args, false), byStream = RunApplication(args, true);
    std::string name;
    for (const auto& a : args) name += a + " ";
    EXPECT_EQ(FirstDifference(direct.out, byStream.out), "") << name;
    EXPECT_EQ(FirstDifference(direct.err, byStream.err), "") << name;
    EXPECT_EQ(direct.status, byStream.status) << name;
    EXPECT_FALSE(direct.out.empty()) << name;
  }
}

}  // namespace
