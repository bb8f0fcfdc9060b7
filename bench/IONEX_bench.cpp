// Speed of the IONEX reader and delay: reading a full-day file of global maps
// (13 TEC and 13 RMS maps of 71 x 73 nodes, rows of 16 numbers a line)
// beside reading the same file's lines with std::getline alone, and one delay
// query. The benchmark writes its own file.
//
// It reads the file again and again in one process, so its map arrays come
// from the heap, whose allocator hands the same blocks back: the time is the
// reading's. Mapping fresh zeroed pages for each read would add what a new
// run pays once, which bench/Speed_bench measures with whole runs.
#define SKYLAG_MMAP_POPULATE 0
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "GNSS/IONEX.h"
#include "bench/BenchFiles.h"

namespace {

// The file is written once and removed at exit.
const std::string& FileName() {
  static const std::string name = [] {
    char path[] = "/tmp/skylag-ionex-bench-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) std::abort();
    close(fd);
    std::ofstream(path) << benchfiles::FullDayIonex();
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
