// The argument vector of the command-line fuzzing target: arguments
// separated by NUL or newline bytes. The driver and the corpus replay in the
// test suite read the inputs alike.
#pragma once

#include <string>
#include <vector>

namespace fuzzargs {

inline std::vector<std::string> SplitArguments(const std::string& bytes) {
  std::vector<std::string> args;
  std::string current;
  for (char c : bytes) {
    if (c == '\0' || c == '\n') {
      args.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) args.push_back(current);
  return args;
}

}  // namespace fuzzargs
