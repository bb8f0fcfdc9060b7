// Speed of the IONEX reader and delay: reading a full-day file of global maps
// (13 TEC and 13 RMS maps of 71 x 73 nodes, rows of 16 numbers a line)
// beside reading the same file's lines with std::getline alone, and one delay
// query. The benchmark writes its own file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "GNSS/IONEX.h"

namespace {

std::string Label(std::string text, const char* label) {
  text.resize(60, ' ');
  return text + label + "\n";
}

std::string Row5(int value) {
  char field[8];
  std::snprintf(field, sizeof field, "%5d", value);
  return field;
}

// A day of maps every two hours, in the layout of the IGS files.
std::string FullDayFile() {
  std::string f;
  f += Label("     1.0            IONOSPHERE MAPS     MIX", "IONEX VERSION / TYPE");
  f += Label("bench               SkyLag              16/12/26", "PGM / RUN BY / DATE");
  f += Label("  2010    12     5     0     0     0", "EPOCH OF FIRST MAP");
  f += Label("  2010    12     6     0     0     0", "EPOCH OF LAST MAP");
  f += Label("  7200", "INTERVAL");
  f += Label("    13", "# OF MAPS IN FILE");
  f += Label("  COSZ", "MAPPING FUNCTION");
  f += Label("     0.0", "ELEVATION CUTOFF");
  f += Label("    32", "# OF SATELLITES");
  f += Label("  6371.0", "BASE RADIUS");
  f += Label("     2", "MAP DIMENSION");
  f += Label("   450.0 450.0   0.0", "HGT1 / HGT2 / DHGT");
  f += Label("    87.5 -87.5  -2.5", "LAT1 / LAT2 / DLAT");
  f += Label("  -180.0 180.0   5.0", "LON1 / LON2 / DLON");
  f += Label("    -1", "EXPONENT");
  f += Label("TEC values in  0.1 TECUs; 9999 if no value available", "COMMENT");
  f += Label("DIFFERENTIAL CODE BIASES", "START OF AUX DATA");
  for (int prn = 1; prn <= 32; ++prn) {
    char line[64];
    std::snprintf(line, sizeof line, "   G%02d %9.3f %9.3f", prn, 0.1 * prn - 1.6, 0.05);
    f += Label(line, "PRN / BIAS / RMS");
  }
  f += Label("DIFFERENTIAL CODE BIASES", "END OF AUX DATA");
  f += Label("", "END OF HEADER");
  for (int kind = 0; kind < 2; ++kind) {
    for (int map = 0; map < 13; ++map) {
      f += Label(Row5(map + 1) + " ", kind == 0 ? "START OF TEC MAP" : "START OF RMS MAP");
      char epoch[64];
      std::snprintf(epoch, sizeof epoch, "  %4d%6d%6d%6d%6d%6d", 2010, 12, map == 12 ? 6 : 5, map == 12 ? 0 : 2 * map,
                    0, 0);
      f += Label(epoch, "EPOCH OF CURRENT MAP");
      for (int row = 0; row < 71; ++row) {
        char head[64];
        std::snprintf(head, sizeof head, "  %6.1f-180.0 180.0   5.0 450.0", 87.5 - 2.5 * row);
        f += Label(head, "LAT/LON1/LON2/DLON/H");
        for (int column = 0; column < 73; ++column) {
          const int value = kind == 0 ? 20 + (row * 7 + column * 3 + map * 11) % 400 : 5 + (row + column + map) % 40;
          f += Row5(value);
          if (column % 16 == 15 || column == 72) f += "\n";
        }
      }
      f += Label(Row5(map + 1) + " ", kind == 0 ? "END OF TEC MAP" : "END OF RMS MAP");
    }
  }
  f += Label("", "END OF FILE");
  return f;
}

// The file is written once and removed at exit.
const std::string& FileName() {
  static const std::string name = [] {
    char path[] = "/tmp/skylag-ionex-bench-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) std::abort();
    close(fd);
    std::ofstream(path) << FullDayFile();
    std::atexit([] { std::remove(FileName().c_str()); });
    return std::string(path);
  }();
  return name;
}

void BM_GetlineOnly(benchmark::State& state) {
  const std::string& name = FileName();
  for (auto _ : state) {
    std::ifstream in(name);
    std::string line;
    long lines = 0;
    while (std::getline(in, line)) ++lines;
    benchmark::DoNotOptimize(lines);
  }
}
BENCHMARK(BM_GetlineOnly)->Unit(benchmark::kMicrosecond);

void BM_ReadFile(benchmark::State& state) {
  const std::string& name = FileName();
  for (auto _ : state) {
    IONEXHeader header;
    IONEXData data(header);
    IONEX ionex(header, data);
    ionex.SetFile(name.c_str());
    ionex.ReadFile();
    benchmark::DoNotOptimize(&data);
  }
}
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMicrosecond);

void Delay(benchmark::State& state, int method, int unit) {
  IONEXHeader header;
  IONEXData data(header);
  IONEX ionex(header, data);
  ionex.SetFile(FileName().c_str());
  ionex.ReadFile();
  long double secd = 45000, beta = 45.8, la = 14.5, elev = 35;
  int tecv = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(secd);
    benchmark::DoNotOptimize(beta);
    long double delay = ionex.CalcSkyLag(secd, beta, la, elev, unit, method, tecv);
    benchmark::DoNotOptimize(delay);
  }
}

void BM_DelayPROC1(benchmark::State& state) { Delay(state, ionexns::PROC1, ionexns::DIST); }
void BM_DelayPROC2(benchmark::State& state) { Delay(state, ionexns::PROC2, ionexns::DIST); }
void BM_DelayPROC3(benchmark::State& state) { Delay(state, ionexns::PROC3, ionexns::DIST); }
BENCHMARK(BM_DelayPROC1);
BENCHMARK(BM_DelayPROC2);
BENCHMARK(BM_DelayPROC3);

}  // namespace
