/*
 * Checks that IndexError and ExistError end a child process with status 1, writing a framed TEC
 * report to standard output and nothing to standard error, with each number right-aligned in a
 * five-wide field of blanks.
 */
#include "GNSS/TECError.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <string>

#include "ProcessRun.h"
#include "Reports.h"

using skylagtest::RunInChild;

namespace {

std::string Report(const std::string& body) { return skylagtest::FramedReport("TEC", body); }

}  // namespace

TEST(TECError, IndexReportWrittenLineByLine) {
  auto r = RunInChild([] {
    IndexError("Operator:   ()\nEpoch index not in range: ", 13, 12);
    // This line is never reached because the report ends the process first, so its text is missing
    // from the expected output.
    std::cout << "after the report";
  });
  EXPECT_PROCESS(r,
                 "\n"
                 "************************************************************\n"
                 "TEC::ERROR:\n"
                 "\n"
                 "\tOperator:   ()\n"
                 "Epoch index not in range:    13 -> [    0,   12]\n"
                 "\n"
                 "************************************************************\n"
                 "Exiting program...\n"
                 "\n",
                 "", 1);
}

TEST(TECError, NumbersInFieldsFiveWideOfBlanks) {
  // A zero fill left on the stream by an epoch layout does not reach the fields.
  auto wide = RunInChild([] {
    std::cout << std::setfill('0') << std::left;
    // -123456 needs seven characters, so it is written whole, wider than its field; the zero fill
    // and left alignment set just above do not show in the report.
    IndexError("m", -123456, 70);
  });
  EXPECT_PROCESS(wide, Report("m-123456 -> [    0,   70]"), "", 1);

  auto dims = RunInChild([] { ExistError("m", 13, 1, 71, 0); });
  EXPECT_PROCESS(dims, Report("m [   13,    1,   71,    0]"), "", 1);
}
