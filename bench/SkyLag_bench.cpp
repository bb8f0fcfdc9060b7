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

namespace {

std::string Labelled(const std::string& data, const char* label) {
  std::string line = data;
  line.resize(60, ' ');
  return line + label + "\n";
}

// Plausible vertical TEC in 0.1 TECU: a daytime bulge over the low latitudes.
int TecValue(double lat, double lon, int sod) {
  const double pi = 3.141592653589793;
  const double lt = sod / 3600.0 + lon / 15.0;
  const double day = 0.5 * (1 + std::cos(2 * pi * (lt - 14) / 24));
  const double band = std::exp(-std::pow((lat - 5) / 30, 2));
  return static_cast<int>(std::lround(10 * (2 + 6 * std::cos(lat * pi / 180) + 42 * band * day * day)));
}

void WriteMaps(std::ofstream& out, const char* kind, int interval, bool rms) {
  char buf[128];
  for (int k = 0; k < 13; k++) {
    const int sod = k * interval;
    std::snprintf(buf, sizeof buf, "%6d", k + 1);
    out << Labelled(buf, (std::string("START OF ") + kind + " MAP").c_str());
    std::snprintf(buf, sizeof buf, "%6d%6d%6d%6d%6d%6d", 2025, 1, k == 12 ? 2 : 1, k == 12 ? 0 : sod / 3600, 0, 0);
    out << Labelled(buf, "EPOCH OF CURRENT MAP");
    for (int i = 0; i < 71; i++) {
      const double lat = 87.5 - 2.5 * i;
      std::snprintf(buf, sizeof buf, "  %6.1f%6.1f%6.1f%6.1f%6.1f", lat, -180.0, 180.0, 5.0, 450.0);
      out << Labelled(buf, "LAT/LON1/LON2/DLON/H");
      for (int j = 0; j < 73; j++) {
        const int tec = TecValue(lat, -180.0 + 5 * j, sod);
        std::snprintf(buf, sizeof buf, "%5d", rms ? 8 + tec / 12 : tec);
        out << buf;
        if (j % 16 == 15 || j == 72) out << "\n";
      }
    }
    std::snprintf(buf, sizeof buf, "%6d", k + 1);
    out << Labelled(buf, (std::string("END OF ") + kind + " MAP").c_str());
  }
}

std::string WriteFullDayIonex() {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "skylag-bench";
  std::filesystem::create_directories(dir);
  const std::string name = (dir / "bnch0010.25i").string();
  std::ofstream out(name);
  out << Labelled("     1.0            IONOSPHERE MAPS     GPS", "IONEX VERSION / TYPE");
  out << Labelled("SkyLag bench        SkyLag bench        01-JAN-25 00:00", "PGM / RUN BY / DATE");
  out << Labelled("  2025     1     1     0     0     0", "EPOCH OF FIRST MAP");
  out << Labelled("  2025     1     2     0     0     0", "EPOCH OF LAST MAP");
  out << Labelled("  7200", "INTERVAL");
  out << Labelled("    13", "# OF MAPS IN FILE");
  out << Labelled("  COSZ", "MAPPING FUNCTION");
  out << Labelled("     0.0", "ELEVATION CUTOFF");
  out << Labelled("  6371.0", "BASE RADIUS");
  out << Labelled("     2", "MAP DIMENSION");
  out << Labelled("   450.0 450.0   0.0", "HGT1 / HGT2 / DHGT");
  out << Labelled("    87.5 -87.5  -2.5", "LAT1 / LAT2 / DLAT");
  out << Labelled("  -180.0 180.0   5.0", "LON1 / LON2 / DLON");
  out << Labelled("    -1", "EXPONENT");
  out << Labelled("DIFFERENTIAL CODE BIASES", "START OF AUX DATA");
  out << Labelled("   G01    -2.315     0.011", "PRN / BIAS / RMS");
  out << Labelled("DIFFERENTIAL CODE BIASES", "END OF AUX DATA");
  out << Labelled("", "END OF HEADER");
  WriteMaps(out, "TEC", 7200, false);
  WriteMaps(out, "RMS", 7200, true);
  out << Labelled("", "END OF FILE");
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
