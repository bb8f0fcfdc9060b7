// Framed error and warning reports under a caller-given name. Errors end the
// process through exit(1), so exit handlers run and the streams are flushed.
#pragma once

#include <cstdlib>
#include <iostream>
#include <string>
#include <utility>

namespace programerrordetail {

inline void WriteError(std::ostream& os, const char* prog, const char* error) {
  os << std::endl;
  os << "**** " << prog << ": Error -> " << error << " ****" << std::endl;
  os << "     Exiting " << prog << " ... " << std::endl;
  os << std::endl;
}

inline void WriteWarning(std::ostream& os, const char* prog, const char* warn) {
  os << std::endl;
  os << "#### " << prog << ": Warning -> " << warn << " ####" << std::endl;
  os << "     Continuing " << prog << " ... " << std::endl;
  os << std::endl;
}

// A warning that its caller holds back until a point of its choosing (the
// end of a table row, which the report would otherwise split); at most one.
struct HeldWarning {
  std::string prog, warn;
};
inline HeldWarning held;

}  // namespace programerrordetail

inline void ProgramWarning(const char* prog, const char* warn) {
  programerrordetail::WriteWarning(std::cerr, prog, warn);
}

inline void ProgramWarningCout(const char* prog, const char* warn) {
  programerrordetail::WriteWarning(std::cout, prog, warn);
}

// The held warning is written by WriteHeldProgramWarning or, where
// ProgramError or ProgramErrorCout ends the run first, ahead of that
// report. The class reports of the epoch types, of matrix and of the TEC
// array end the run without it: they stand apart from this library. In a
// table row they cannot follow the one hold, the below-0 warning of the
// row's delay, since its RMS reads the same cells. A later hold replaces it.
inline void HoldProgramWarning(const char* prog, std::string warn) {
  programerrordetail::held = {prog, std::move(warn)};
}

inline bool ProgramWarningHeld() { return !programerrordetail::held.warn.empty(); }

inline void WriteHeldProgramWarning() {
  if (!ProgramWarningHeld()) return;
  // Taken out first, so that it is written once.
  const programerrordetail::HeldWarning w = std::exchange(programerrordetail::held, {});
  ProgramWarning(w.prog.c_str(), w.warn.c_str());
}

[[noreturn]] inline void ProgramError(const char* prog, const char* error) {
  WriteHeldProgramWarning();
  programerrordetail::WriteError(std::cerr, prog, error);
  std::exit(1);
}

[[noreturn]] inline void ProgramErrorCout(const char* prog, const char* error) {
  WriteHeldProgramWarning();
  programerrordetail::WriteError(std::cout, prog, error);
  std::exit(1);
}
