// Fuzzing driver for the command line: the program itself, with its argument
// vector read from standard input (arguments separated by NUL or newline
// bytes) instead of from the process.
#include <iostream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/ArgumentVector.h"

#define main SkyLagMain
#include "src/SkyLag.cpp"
#undef main

int main(int argc, const char** argv) {
  std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  std::vector<std::string> args{argc > 0 ? argv[0] : "skylag"};
  for (auto& a : fuzzargs::SplitArguments(input)) args.push_back(std::move(a));
  std::vector<const char*> cargv;
  for (const auto& a : args) cargv.push_back(a.c_str());
  cargv.push_back(nullptr);
  return SkyLagMain(static_cast<int>(args.size()), cargv.data());
}
