// The report texts the tests expect, and running a statement that must end in
// one of them: the class reports of the epoch types and the framed reports of
// the containers.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>

#include "ProcessRun.h"

namespace skylagtest {

// The framed reports of ProgramError and ProgramWarning under `name`.
inline std::string ProgramErrorReport(const std::string& name, const std::string& message) {
  return "\n**** " + name + ": Error -> " + message + " ****\n     Exiting " + name + " ... \n\n";
}

inline std::string ProgramWarningReport(const std::string& name, const std::string& message) {
  return "\n#### " + name + ": Warning -> " + message + " ####\n     Continuing " + name + " ... \n\n";
}

// The class report of ymdhms, mjd or GPSws on standard output.
inline std::string ClassReport(const std::string& cls, const std::string& message) {
  return "\n**** " + cls + ": Error -> " + message + " ****\n     Exiting class " + cls + " ... \n";
}

// Runs a statement in a child; an empty message means it must end normally
// and write nothing, any other the class report with exit status 1.
inline void ExpectClassOutcome(const std::string& cls, const std::function<void()>& statement,
                               const std::string& message) {
  auto r = RunInChild(statement);
  if (message.empty())
    EXPECT_PROCESS(r, "", "", 0);
  else
    EXPECT_PROCESS(r, ClassReport(cls, message), "", 1);
}

// The framed report of "MATRIX" or "TEC" around the two message lines `body`.
inline std::string FramedReport(const std::string& kind, const std::string& body) {
  const std::string rule(60, '*');
  return "\n" + rule + "\n" + kind + "::ERROR:\n\n\t" + body + "\n\n" + rule + "\nExiting program...\n\n";
}

struct RefusalCase {
  const char* name;
  std::function<void()> statement;
  std::string report;
};

// Each statement must end in its report on standard output, exit status 1.
inline void ExpectRefusals(const RefusalCase* begin, const RefusalCase* end) {
  for (const RefusalCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->name);
    auto r = RunInChild([c] {
      c->statement();
      std::cout << "access returned";
    });
    EXPECT_PROCESS(r, c->report, "", 1);
  }
}

}  // namespace skylagtest
