/*
 * Runs each matrix report in a child process and compares its standard output with a frame of 60
 * asterisks around the kind line and a tab-indented body. Error reports add "Exiting program..."
 * and end the process with status 1, while warning reports return to the caller. Integers print
 * right-aligned in five columns, in brackets for dimensions and shapes.
 */
#include "matrix/MError.h"

#include <gtest/gtest.h>

#include <functional>
#include <iomanip>
#include <string>

#include "ProcessRun.h"

using skylagtest::RunInChild;

namespace {

const std::string kRule(60, '*');

// The body carries its own trailing blank line before the closing rule.
std::string Framed(const std::string& kind, const std::string& body) {
  return "\n" + kRule + "\n" + kind + "\n\n\t" + body + kRule + "\n";
}

std::string ErrorReport(const std::string& body) {
  return Framed("MATRIX::ERROR:", body) + "Exiting program...\n\n";
}

}  // namespace

TEST(MError, IndexReportWrittenLineByLine) {
  auto r = RunInChild([] {
    Error("Operator:   ()\nRow index not in range: ", 5L, 2L);
    // Never printed: the report exits before control comes back.
    std::cout << "after the report";
  });
  EXPECT_PROCESS(r,
                 "\n"
                 "************************************************************\n"
                 "MATRIX::ERROR:\n"
                 "\n"
                 "\tOperator:   ()\n"
                 "Row index not in range:     5 -> [    0,    2]\n"
                 "\n"
                 "************************************************************\n"
                 "Exiting program...\n"
                 "\n",
                 "", 1);
}

struct ReportCase {
  const char* name;
  std::function<void()> report;
  std::string body;
};

TEST(MError, EveryErrorReportEndsTheProgram) {
  // A number wider than five columns prints whole, with no blank before it (m123456); the value
  // takes ten columns before 10**-15, and the count after "n = " is not padded.
  const ReportCase cases[] = {
      {"index", [] { Error("m", -1L, 12345L); }, "m   -1 -> [    0,12345]\n\n"},
      {"wide index", [] { Error("m", 123456L, 5L); }, "m123456 -> [    0,    5]\n\n"},
      {"two shapes", [] { Error("m", 2L, 3L, 40L, 5L); }, "m  [    2,    3] -> [   40,    5]\n\n"},
      {"dimensions", [] { invError("m", 0L, 7L); }, "m [    0,    7]\n\n"},
      {"one number", [] { UError("m", -42L); }, "m [  -42]\n\n"},
      {"value and index", [] { invError("m", 2.5L, 3L); }, "m       2.5 10**-15     3\n\n"},
      {"message alone", [] { qrgivError("QR: rank deficient"); }, "QR: rank deficient\n\n"},
      {"number unpadded", [] { subnormError("m", 1234567L, 3L, 4L); }, "m [    3,    4] -> n = 1234567\n\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_PROCESS(RunInChild(c.report), ErrorReport(c.body), "", 1);
  }
}

TEST(MError, ValueTakesTheStreamNotationButPadsWithBlanks) {
  auto r = RunInChild([] {
    // The report keeps the caller's fixed three-decimal notation (1.500) but pads with
    // right-aligned blanks despite the zero fill and left alignment.
    std::cout << std::fixed << std::setprecision(3) << std::setfill('0') << std::left;
    invError("m", 1.5L, 7L);
  });
  EXPECT_PROCESS(r, ErrorReport("m     1.500 10**-15     7\n\n"), "", 1);
}

TEST(MError, IntegersArePaddedWithBlanksWhateverTheStreamFill) {
  auto r = RunInChild([] {
    std::cout << std::setfill('0') << std::left;
    invError("m", 3L, 2L);
  });
  EXPECT_PROCESS(r, ErrorReport("m [    3,    2]\n\n"), "", 1);
}

TEST(MError, WarningsReturn) {
  auto r = RunInChild([] {
    invWarning("ill-conditioned", 0.25L, 12L);
    std::cout << "|";
    normWarning("norm below tolerance");
    std::cout << "went on";
  });
  // Only normWarning ends with the continuing line; invWarning's frame is followed directly by the
  // caller's "|".
  EXPECT_PROCESS(r,
                 Framed("MATRIX::WARNING:", "ill-conditioned      0.25 10**-15    12\n\n") + "|" +
                     Framed("MATRIX::WARNING:", "norm below tolerance\n\n") + "Continuing program...\n\nwent on",
                 "", 0);
}
