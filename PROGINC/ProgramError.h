// Framed error and warning reports under a caller-given name. Errors end the
// process through exit(1), so exit handlers run and the streams are flushed.
#pragma once

#include <cstdlib>
#include <iostream>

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

}  // namespace programerrordetail

[[noreturn]] inline void ProgramError(const char* prog, const char* error) {
  programerrordetail::WriteError(std::cerr, prog, error);
  std::exit(1);
}

[[noreturn]] inline void ProgramErrorCout(const char* prog, const char* error) {
  programerrordetail::WriteError(std::cout, prog, error);
  std::exit(1);
}

inline void ProgramWarning(const char* prog, const char* warn) {
  programerrordetail::WriteWarning(std::cerr, prog, warn);
}

inline void ProgramWarningCout(const char* prog, const char* warn) {
  programerrordetail::WriteWarning(std::cout, prog, warn);
}
