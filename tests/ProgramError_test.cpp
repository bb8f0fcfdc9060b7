/*
 * Runs each report function in a child process and checks its standard output, standard error and
 * exit status. An error writes a "****" frame and ends the run with status 1. A warning writes a
 * "####" frame and returns, leaving status 0. The Cout forms write the same text to standard
 * output instead. A held warning waits until it is written once, or is written to standard error
 * just before an error's report.
 */
#include "PROGINC/ProgramError.h"

#include <gtest/gtest.h>

#include "ProcessRun.h"

using skylagtest::RunInChild;

TEST(ProgramError, FramedReportOnStandardErrorEndsWithStatusOne) {
  auto r = RunInChild([] {
    ProgramError("SkyLag", "IONOSPHERE FILE MUST BE SET!");
    // Expected standard output is empty, so this line never runs: ProgramError does not return.
    std::cout << "after the report";
  });
  EXPECT_PROCESS(r, "",
                 "\n**** SkyLag: Error -> IONOSPHERE FILE MUST BE SET! ****\n"
                 "     Exiting SkyLag ... \n\n",
                 1);
}

TEST(ProgramError, CoutFormWritesTheSameReportOnStandardOutput) {
  auto r = RunInChild([] { ProgramErrorCout("Klobuchar iono", ""); });
  // An empty message still gets the full frame, leaving two spaces between "->" and "****".
  EXPECT_PROCESS(r, "\n**** Klobuchar iono: Error ->  ****\n     Exiting Klobuchar iono ... \n\n", "", 1);
}

TEST(ProgramError, ExitHandlersRunAfterTheReport) {
  auto r = RunInChild([] {
    // The handler's text reaching standard output shows the run ends through exit, so atexit
    // handlers still run.
    std::atexit([] { std::cout << "handler ran"; });
    ProgramError("SkyLag", "x");
  });
  EXPECT_PROCESS(r, "handler ran", "\n**** SkyLag: Error -> x ****\n     Exiting SkyLag ... \n\n", 1);
}

TEST(ProgramWarning, TwoWarningsGiveTwoReportsAndTheCallerGoesOn) {
  const std::string one = "\n#### SkyLag: Warning -> first ####\n     Continuing SkyLag ... \n\n";
  // The embedded newline is copied as it stands, inside the frame.
  const std::string two = "\n#### SkyLag: Warning -> second\nline ####\n     Continuing SkyLag ... \n\n";
  auto r = RunInChild([] {
    ProgramWarning("SkyLag", "first");
    ProgramWarning("SkyLag", "second\nline");
    std::cout << "went on";
  });
  EXPECT_PROCESS(r, "went on", one + two, 0);

  auto c = RunInChild([] { ProgramWarningCout("IONEXHeader", "w"); });
  EXPECT_PROCESS(c, "\n#### IONEXHeader: Warning -> w ####\n     Continuing IONEXHeader ... \n\n", "", 0);
}

// A held warning waits for its writer, is written once, and is not lost
// when an error of either form ends the run first: it comes before the
// error's report, on standard error.
TEST(ProgramWarning, HeldWarningIsWrittenOnceAndBeforeAnError) {
  const std::string held = "\n#### SkyLag: Warning -> held ####\n     Continuing SkyLag ... \n\n";
  const std::string error = "\n**** SkyLag: Error -> x ****\n     Exiting SkyLag ... \n\n";
  auto written = RunInChild([] {
    HoldProgramWarning("SkyLag", "replaced");
    // This hold replaces the first one, so only "held" shows up in the expected standard error.
    HoldProgramWarning("SkyLag", "held");
    std::cout << "waits" << (ProgramWarningHeld() ? " held" : "");
    // "before" comes ahead of the held report, which proves nothing was written at hold time.
    std::cerr << "before";
    WriteHeldProgramWarning();
    // A second write adds nothing, so the report appears once.
    WriteHeldProgramWarning();
    std::cout << (ProgramWarningHeld() ? " held" : " gone");
    ProgramError("SkyLag", "x");
  });
  EXPECT_PROCESS(written, "waits held gone", "before" + held + error, 1);

  auto toError = RunInChild([] {
    HoldProgramWarning("SkyLag", "held");
    ProgramError("SkyLag", "x");
  });
  EXPECT_PROCESS(toError, "", held + error, 1);

  auto toCoutError = RunInChild([] {
    HoldProgramWarning("SkyLag", "held");
    // The held warning still goes to standard error, even though this error's report goes to
    // standard output.
    ProgramErrorCout("Klobuchar iono", "y");
  });
  EXPECT_PROCESS(toCoutError, "\n**** Klobuchar iono: Error -> y ****\n     Exiting Klobuchar iono ... \n\n", held, 1);
}
