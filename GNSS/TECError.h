// Framed error reports of the TEC array, on standard output; both end the
// process through exit(1).
#pragma once

#include <cstdlib>
#include <iostream>
#include <string>

namespace tecerrordetail {

inline constexpr const char* kRule = "************************************************************\n";

// Right-aligned in blanks whatever fill or adjustment the epoch inserters
// left on the stream; a longer number is written whole.
inline std::string Field(int n) {
  std::string s = std::to_string(n);
  if (s.size() < 5) s.insert(0, 5 - s.size(), ' ');
  return s;
}

inline void Head(const char* err) { std::cout << '\n' << kRule << "TEC::ERROR:\n\n\t" << err; }

[[noreturn]] inline void CloseAndExit() {
  std::cout << "\n\n" << kRule << "Exiting program..." << std::endl << std::endl;
  std::exit(1);
}

}  // namespace tecerrordetail

// The four numbers are the array's dimensions.
[[noreturn]] inline void ExistError(const char* err, int i1, int i2, int i3, int i4) {
  using namespace tecerrordetail;
  Head(err);
  std::cout << " [" << Field(i1) << "," << Field(i2) << "," << Field(i3) << "," << Field(i4) << "]";
  CloseAndExit();
}

// Index i outside the inclusive range 0 to r.
[[noreturn]] inline void IndexError(const char* err, int i, int r) {
  using namespace tecerrordetail;
  Head(err);
  std::cout << Field(i) << " -> [" << Field(0) << "," << Field(r) << "]";
  CloseAndExit();
}
