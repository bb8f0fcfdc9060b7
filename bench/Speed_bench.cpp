// Cost of whole runs of the program, as users run it from scripts (start,
// read, compute, print), beside `wc -l` on the same full-day IONEX file run in
// the same loop: read and one delay, and a day at one-second steps on the
// IONEX and on the Klobuchar road. Each iteration runs `wc -l` and then the
// program, both as child processes with standard output to /dev/null; the
// ratio is the median of the program's times over the median of wc's. The
// benchmark writes its own inputs: a day of 13 TEC and 13 RMS maps of 71 x 73
// nodes with a header and bias block in the layout of the IGS files, and a
// RINEX 2 navigation file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchFiles.h"

extern char** environ;

namespace {

using benchfiles::FullDayIonex;
using benchfiles::NavigationFile;

struct Inputs {
  std::filesystem::path dir;
  std::string ionex, navigation;
};

// Written once, named as the program expects (day 001 of 2025), removed at
// exit; never destroyed, so that the exit handler can still read it.
const Inputs& Files() {
  static const Inputs* files = [] {
    char pattern[] = "/tmp/skylag-speed-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
      std::fprintf(stderr, "Speed_bench: cannot make a folder for the inputs under /tmp: %s\n", std::strerror(errno));
      std::exit(1);
    }
    Inputs* in = new Inputs;
    in->dir = pattern;
    in->ionex = (in->dir / "bnch0010.25i").string();
    in->navigation = (in->dir / "bnch0010.25n").string();
    std::ofstream(in->ionex, std::ios::binary) << FullDayIonex();
    std::ofstream(in->navigation, std::ios::binary) << NavigationFile();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Files().dir, ec);
    });
    return in;
  }();
  return *files;
}

std::vector<char*> Argv(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// Seconds of one whole process with standard output to /dev/null, from the
// spawn to the end of the wait; -1 when it did not end with status 0.
double TimedRun(const std::vector<std::string>& args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv = Argv(args);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  if (failed != 0) {
    std::fprintf(stderr, "Speed_bench: cannot start %s: %s\n", argv[0], std::strerror(failed));
    std::exit(1);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  const auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(end - start).count();
}

// Peak resident memory of one run in KiB. A spawned child shares this
// process's memory until it starts the program and would report this
// process's peak; a forked one holds only copies of its few written pages.
long PeakMemory(const std::vector<std::string>& args) {
  std::vector<char*> argv = Argv(args);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0) {
  }
  return usage.ru_maxrss;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Summary {
  const char* name;
  double median, wcMedian;
  long maxRssKiB, wcMaxRssKiB;
};
std::vector<Summary> summaries;

enum Road { ReadOneDelay, DayIonex, DayKlobuchar };

// The program built with the benchmark, or another build of it named by
// SKYLAG_BENCH_BINARY (to compare before and after a change).
std::string Program() {
  const char* other = std::getenv("SKYLAG_BENCH_BINARY");
  return other != nullptr && other[0] != '\0' ? other : SKYLAG_BINARY;
}

std::vector<std::string> Arguments(Road road) {
  const Inputs& in = Files();
  switch (road) {
    case ReadOneDelay: return {Program(), "-i" + in.ionex, "-c"};
    case DayIonex: return {Program(), "-i" + in.ionex, "-#86399", "-e30", "-a90", "-c"};
    case DayKlobuchar: return {Program(), "-i" + in.navigation, "-#86399", "-e30", "-a90", "-c"};
  }
  return {};
}

void WholeRun(benchmark::State& state, Road road, const char* name) {
  const std::vector<std::string> wc = {"wc", "-l", Files().ionex};
  const std::vector<std::string> skylag = Arguments(road);
  std::vector<double> wcTimes, times;
  for (auto _ : state) {
    const double w = TimedRun(wc);
    const double s = TimedRun(skylag);
    if (w < 0 || s < 0) {
      state.SkipWithError("a run did not end with status 0");
      return;
    }
    state.SetIterationTime(s);
    wcTimes.push_back(w);
    times.push_back(s);
  }
  const double median = Median(times), wcMedian = Median(wcTimes);
  const long rss = PeakMemory(skylag), wcRss = PeakMemory(wc);
  state.counters["ratio"] = median / wcMedian;
  state.counters["wc_ms"] = wcMedian * 1e3;
  state.counters["peak_KiB"] = static_cast<double>(rss);
  summaries.push_back({name, median, wcMedian, rss, wcRss});
}

void BM_ReadAndOneDelay(benchmark::State& state) { WholeRun(state, ReadOneDelay, "read + one delay (-i FILE -c)"); }
void BM_DayIonex(benchmark::State& state) { WholeRun(state, DayIonex, "a day at 1 s, IONEX (-#86399 -e30 -a90 -c)"); }
void BM_DayKlobuchar(benchmark::State& state) {
  WholeRun(state, DayKlobuchar, "a day at 1 s, Klobuchar (-#86399 -e30 -a90 -c)");
}

BENCHMARK(BM_ReadAndOneDelay)->Iterations(101)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayIonex)->Iterations(41)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayKlobuchar)->Iterations(41)->UseManualTime()->Unit(benchmark::kMillisecond);

// As posix_spawnp finds it: a name with a slash as it stands, any other on
// PATH. Checked before the runs, since every run of a program that is not
// there would only count as a failed one.
bool Runnable(const std::string& program) {
  const auto runnable = [](const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && access(path.c_str(), X_OK) == 0;
  };
  if (program.find('/') != std::string::npos) return runnable(program);
  const char* path = std::getenv("PATH");
  const std::string dirs = path != nullptr ? path : "";
  for (size_t start = 0;;) {
    const size_t colon = dirs.find(':', start);
    const std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (runnable((dir.empty() ? std::string(".") : dir) + "/" + program)) return true;
    if (colon == std::string::npos) return false;
    start = colon + 1;
  }
}

}  // namespace

// Google Benchmark's table first, then the medians and their ratios.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const std::string program = Program();
  if (!Runnable(program)) {
    const char* other = std::getenv("SKYLAG_BENCH_BINARY");
    std::fprintf(stderr, "Speed_bench: %s%s is no executable file\n",
                 other != nullptr && other[0] != '\0' ? "SKYLAG_BENCH_BINARY=" : "", program.c_str());
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\nWhole runs of %s against wc -l on the same %.2f MB file (medians):\n", program.c_str(),
              std::filesystem::file_size(Files().ionex) / 1e6);
  for (const Summary& s : summaries)
    std::printf("  %-48s %8.2f ms  wc -l %6.2f ms  ratio %6.2fx  peak %ld KiB (wc %ld KiB)\n", s.name, s.median * 1e3,
                s.wcMedian * 1e3, s.median / s.wcMedian, s.maxRssKiB, s.wcMaxRssKiB);
  return 0;
}
