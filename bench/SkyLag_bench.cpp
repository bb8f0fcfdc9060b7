// Speed of the whole program: a day of delays at one-second steps (-#86399)
// from a full-day IONEX file on the usual global grid (2.5 by 5 degrees, 13
// maps two hours apart), written once to a temporary folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchFiles.h"

namespace {

std::string WriteFullDayIonex() {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "skylag-bench";
  std::filesystem::create_directories(dir);
  const std::string name = (dir / "bnch0010.25i").string();
  std::ofstream(name) << benchfiles::FullDayIonex();
  return name;
}

// Runs the program with standard output thrown away; returns its exit status.
int RunQuietly(const std::vector<std::string>& args) {
  pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    std::vector<char*> argv{const_cast<char*>("skylag")};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(SKYLAG_BINARY, argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_DayOfDelaysAtOneSecondSteps(benchmark::State& state) {
  static const std::string file = WriteFullDayIonex();
  const std::vector<std::string> args = {"-i" + file, "-#86399", "-f46.05", "-l14.5", "-e30", "-a120"};
  for (auto _ : state) {
    if (RunQuietly(args) != 0) {
      state.SkipWithError("skylag did not end with status 0");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * 86400);
}

}  // namespace

BENCHMARK(BM_DayOfDelaysAtOneSecondSteps)->Unit(benchmark::kMillisecond)->UseRealTime();
