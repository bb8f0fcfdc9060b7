// Framed error and warning reports of the matrix container, on standard
// output. The errors end the process through exit(1); the warnings return.
#pragma once

#include <cstdlib>
#include <ios>
#include <iostream>
#include <string>

namespace merrordetail {

inline constexpr const char* kRule = "************************************************************\n";

// Right-aligned in blanks whatever fill or adjustment the epoch inserters
// left on the stream; a longer number is written whole.
inline std::string Field(long n, std::size_t width) {
  std::string s = std::to_string(n);
  if (s.size() < width) s.insert(0, width - s.size(), ' ');
  return s;
}

inline void Head(const char* kind, const char* err) {
  std::cout << '\n' << kRule << kind << "\n\n\t" << err;
}

[[noreturn]] inline void CloseAndExit() {
  std::cout << kRule << "Exiting program..." << std::endl << std::endl;
  std::exit(1);
}

inline void ErrorHead(const char* err) { Head("MATRIX::ERROR:", err); }

// The value keeps the stream's notation and precision; only the padding is
// fixed to blanks on the left, as for the integers.
inline void WriteValueAndIndex(long double ods, long j) {
  const char fill = std::cout.fill(' ');
  const std::ios_base::fmtflags adjust = std::cout.setf(std::ios_base::right, std::ios_base::adjustfield);
  std::cout.width(10);
  std::cout << ods;
  std::cout.fill(fill);
  std::cout.setf(adjust, std::ios_base::adjustfield);
  std::cout << " 10**-15 " << Field(j, 5) << "\n\n";
}

}  // namespace merrordetail

// Index i outside the inclusive range 0 to r.
[[noreturn]] inline void Error(const char* err, long i, long r) {
  using namespace merrordetail;
  ErrorHead(err);
  std::cout << Field(i, 5) << " -> [" << Field(0, 5) << "," << Field(r, 5) << "]\n\n";
  CloseAndExit();
}

// Two shapes that do not fit together.
[[noreturn]] inline void Error(const char* err, long r1, long c1, long r2, long c2) {
  using namespace merrordetail;
  ErrorHead(err);
  std::cout << "  [" << Field(r1, 5) << "," << Field(c1, 5) << "] -> [" << Field(r2, 5) << ","
            << Field(c2, 5) << "]\n\n";
  CloseAndExit();
}

[[noreturn]] inline void invError(const char* err, long r, long c) {
  using namespace merrordetail;
  ErrorHead(err);
  std::cout << " [" << Field(r, 5) << "," << Field(c, 5) << "]\n\n";
  CloseAndExit();
}

[[noreturn]] inline void UError(const char* err, long n) {
  using namespace merrordetail;
  ErrorHead(err);
  std::cout << " [" << Field(n, 5) << "]\n\n";
  CloseAndExit();
}

[[noreturn]] inline void invError(const char* err, long double ods, long j) {
  using namespace merrordetail;
  ErrorHead(err);
  WriteValueAndIndex(ods, j);
  CloseAndExit();
}

// Returns right after the closing rule, without a "Continuing" line.
inline void invWarning(const char* err, long double ods, long j) {
  using namespace merrordetail;
  Head("MATRIX::WARNING:", err);
  WriteValueAndIndex(ods, j);
  std::cout << kRule;
}

inline void normWarning(const char* err) {
  using namespace merrordetail;
  Head("MATRIX::WARNING:", err);
  std::cout << "\n\n" << kRule << "Continuing program..." << std::endl << std::endl;
}

[[noreturn]] inline void qrgivError(const char* err) {
  using namespace merrordetail;
  ErrorHead(err);
  std::cout << "\n\n";
  CloseAndExit();
}

[[noreturn]] inline void subnormError(const char* err, long n, long r, long c) {
  using namespace merrordetail;
  ErrorHead(err);
  std::cout << " [" << Field(r, 5) << "," << Field(c, 5) << "] -> n = " << n << "\n\n";
  CloseAndExit();
}
