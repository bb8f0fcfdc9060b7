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
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string Label(std::string text, const char* label) {
  text.resize(60, ' ');
  return text + label + "\n";
}

// Plausible vertical TEC in 0.1 TECU: a daytime bulge over the low
// latitudes that moves west with the sun, and 9999 (no value) in a small
// patch near the south pole, as real maps sometimes have.
int TecValue(double lat, double lon, int sod, bool rms) {
  const double pi = 3.141592653589793;
  const double lt = sod / 3600.0 + lon / 15.0;
  const double day = 0.5 * (1 + std::cos(2 * pi * (lt - 14) / 24));
  const double band = std::exp(-std::pow((lat - 5) / 30, 2));
  const int tec = static_cast<int>(std::lround(10 * (2 + 6 * std::cos(lat * pi / 180) + 42 * band * day * day)));
  if (lat < -85 && lon > 100 && lon < 120) return 9999;
  return rms ? 8 + tec / 12 : tec;
}

void AppendMaps(std::string& f, bool rms) {
  char buf[128];
  for (int map = 0; map < 13; ++map) {
    const int sod = map * 7200;
    std::snprintf(buf, sizeof buf, "%6d", map + 1);
    f += Label(buf, rms ? "START OF RMS MAP" : "START OF TEC MAP");
    std::snprintf(buf, sizeof buf, "%6d%6d%6d%6d%6d%6d", 2025, 1, map == 12 ? 2 : 1, map == 12 ? 0 : sod / 3600, 0, 0);
    f += Label(buf, "EPOCH OF CURRENT MAP");
    for (int row = 0; row < 71; ++row) {
      const double lat = 87.5 - 2.5 * row;
      std::snprintf(buf, sizeof buf, "  %6.1f%6.1f%6.1f%6.1f%6.1f", lat, -180.0, 180.0, 5.0, 450.0);
      f += Label(buf, "LAT/LON1/LON2/DLON/H");
      for (int column = 0; column < 73; ++column) {
        std::snprintf(buf, sizeof buf, "%5d", TecValue(lat, -180.0 + 5 * column, sod, rms));
        f += buf;
        if (column % 16 == 15 || column == 72) f += "\n";
      }
    }
    std::snprintf(buf, sizeof buf, "%6d", map + 1);
    f += Label(buf, rms ? "END OF RMS MAP" : "END OF TEC MAP");
  }
}

// About 0.9 MB, as a combined IGS file of a day: description, the grid, a
// bias block of 32 satellites and 300 stations, then the maps.
std::string FullDayIonex() {
  std::string f;
  f += Label("     1.0            IONOSPHERE MAPS     MIX", "IONEX VERSION / TYPE");
  f += Label("Speed_bench         SkyLag              01/01/25 2312UT", "PGM / RUN BY / DATE");
  for (int i = 0; i < 10; ++i) f += Label("Global ionosphere maps written for the benchmark", "DESCRIPTION");
  f += Label("  2025     1     1     0     0     0", "EPOCH OF FIRST MAP");
  f += Label("  2025     1     2     0     0     0", "EPOCH OF LAST MAP");
  f += Label("  7200", "INTERVAL");
  f += Label("    13", "# OF MAPS IN FILE");
  f += Label("  COSZ", "MAPPING FUNCTION");
  f += Label("     0.0", "ELEVATION CUTOFF");
  f += Label("Combined TEC calculated as weighted mean of input TEC values", "OBSERVABLES USED");
  f += Label("   300", "# OF STATIONS");
  f += Label("    32", "# OF SATELLITES");
  f += Label("  6371.0", "BASE RADIUS");
  f += Label("     2", "MAP DIMENSION");
  f += Label("   450.0 450.0   0.0", "HGT1 / HGT2 / DHGT");
  f += Label("    87.5 -87.5  -2.5", "LAT1 / LAT2 / DLAT");
  f += Label("  -180.0 180.0   5.0", "LON1 / LON2 / DLON");
  f += Label("    -1", "EXPONENT");
  f += Label("TEC values in  0.1 TECUs; 9999 if no value available", "COMMENT");
  f += Label("DIFFERENTIAL CODE BIASES", "START OF AUX DATA");
  char buf[128];
  for (int prn = 1; prn <= 32; ++prn) {
    std::snprintf(buf, sizeof buf, "   G%02d %9.3f %9.3f", prn, 0.37 * prn - 6.1, 0.011 * (prn % 9 + 1));
    f += Label(buf, "PRN / BIAS / RMS");
  }
  for (int station = 0; station < 300; ++station) {
    std::snprintf(buf, sizeof buf, "   G  S%03d %05dM%03d      %10.3f%10.3f", station, 10000 + 37 * station,
                  station % 7, 0.05 * station - 7.5, 0.01 * (station % 50 + 1));
    f += Label(buf, "STATION / BIAS / RMS");
  }
  f += Label("DIFFERENTIAL CODE BIASES", "END OF AUX DATA");
  f += Label("", "END OF HEADER");
  AppendMaps(f, false);
  AppendMaps(f, true);
  f += Label("", "END OF FILE");
  return f;
}

// A RINEX 2 navigation file: its header with the Klobuchar coefficients and
// a few ephemeris records, which the reader does not reach.
std::string NavigationFile() {
  std::string f;
  f += Label("     2.11           N: GPS NAV DATA", "RINEX VERSION / TYPE");
  f += Label("Speed_bench         SkyLag              20250101 000000 UTC", "PGM / RUN BY / DATE");
  f += Label("    0.1118D-07  0.2235D-07 -0.5960D-07 -0.1192D-06", "ION ALPHA");
  f += Label("    0.1167D+06  0.1802D+06 -0.1311D+06 -0.4588D+06", "ION BETA");
  f += Label("    0.931322574615D-09 0.177635683940D-14   405504     2347", "DELTA-UTC: A0,A1,T,W");
  f += Label("    18", "LEAP SECONDS");
  f += Label("", "END OF HEADER");
  for (int prn = 1; prn <= 32; ++prn) {
    char line[96];
    std::snprintf(line, sizeof line, "%2d 25  1  1  0  0  0.0 0.123456789012D-03 0.227373675443D-11 0.000000000000D+00\n",
                  prn);
    f += line;
    for (int k = 0; k < 7; ++k) f += "    0.123000000000D+02 0.456000000000D+02 0.789000000000D-08 0.101112131415D+01\n";
  }
  return f;
}

struct Inputs {
  std::filesystem::path dir;
  std::string ionex, navigation;
};

// Written once, named as the program expects (day 001 of 2025), removed at
// exit; never destroyed, so that the exit handler can still read it.
const Inputs& Files() {
  static const Inputs* files = [] {
    char pattern[] = "/tmp/skylag-speed-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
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
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) std::abort();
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
  double target, median, wcMedian;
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

void WholeRun(benchmark::State& state, Road road, const char* name, double target) {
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
  summaries.push_back({name, target, median, wcMedian, rss, wcRss});
}

void BM_ReadAndOneDelay(benchmark::State& state) { WholeRun(state, ReadOneDelay, "read + one delay (-i FILE -c)", 2.4); }
void BM_DayIonex(benchmark::State& state) {
  WholeRun(state, DayIonex, "a day at 1 s, IONEX (-#86399 -e30 -a90 -c)", 19);
}
void BM_DayKlobuchar(benchmark::State& state) {
  WholeRun(state, DayKlobuchar, "a day at 1 s, Klobuchar (-#86399 -e30 -a90 -c)", 5);
}

BENCHMARK(BM_ReadAndOneDelay)->Iterations(101)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayIonex)->Iterations(41)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayKlobuchar)->Iterations(41)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

// Google Benchmark's table first, then the ratios against their targets.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\nWhole runs of %s against wc -l on the same %.2f MB file (medians):\n", Program().c_str(),
              std::filesystem::file_size(Files().ionex) / 1e6);
  for (const Summary& s : summaries)
    std::printf("  %-48s %8.2f ms  wc -l %6.2f ms  ratio %6.2fx  (target <= %gx)  peak %ld KiB (wc %ld KiB)\n", s.name,
                s.median * 1e3, s.wcMedian * 1e3, s.median / s.wcMedian, s.target, s.maxRssKiB, s.wcMaxRssKiB);
  return 0;
}
