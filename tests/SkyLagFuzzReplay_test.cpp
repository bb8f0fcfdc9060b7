// Replays the saved fuzzing corpus (fuzz/corpus/) through the built program:
// whatever the input, the run ends with status 0 or 1, by no signal, within a
// few seconds and without a sanitizer report.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProcessRun.h"
#include "fuzz/ArgumentVector.h"

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = fs::path(SKYLAG_TEST_DATA) / ".." / "..";

// Sanitizers exit with 1 by default, which is also the program's status on
// bad input: give them a status of their own.
void SanitizerStatus() {
  setenv("ASAN_OPTIONS", "exitcode=86:detect_leaks=1:allocator_may_return_null=1", 1);
  setenv("UBSAN_OPTIONS", "exitcode=86:halt_on_error=1:print_stacktrace=1", 1);
}

skylagtest::ProcessResult RunReplay(const std::vector<std::string>& args, const std::string& workDir) {
  return skylagtest::RunProgram(SKYLAG_BINARY, args, {workDir, "skylag", [] {
                                  SanitizerStatus();
                                  alarm(20);  // a hang ends as SIGALRM
                                }});
}

std::vector<fs::path> Inputs(const std::string& corpus) {
  std::vector<fs::path> files;
  const fs::path dir = kRoot / "fuzz" / "corpus" / corpus;
  if (fs::exists(dir))
    for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

void ExpectSound(const skylagtest::ProcessResult& r, const fs::path& input) {
  EXPECT_EQ(r.signal, 0) << input;
  EXPECT_TRUE(r.status == 0 || r.status == 1) << input << " status " << r.status << "\n" << r.err;
  EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << input << "\n" << r.err;
}

// File targets: the input stands under a name that carries a date, as the
// fuzzer saw it.
void ReplayFiles(const std::string& corpus, const std::string& name,
                 const std::vector<std::vector<std::string>>& optionSets) {
  const auto inputs = Inputs(corpus);
  ASSERT_FALSE(inputs.empty()) << corpus;
  const fs::path dir = fs::temp_directory_path() / ("skylag-replay-" + std::to_string(getpid()) + corpus);
  fs::create_directories(dir);
  const fs::path file = dir / name;
  for (const auto& input : inputs) {
    fs::copy_file(input, file, fs::copy_options::overwrite_existing);
    for (auto args : optionSets) {
      args.push_back("-i" + file.string());
      ExpectSound(RunReplay(args, dir.string()), input);
    }
  }
  fs::remove_all(dir);
}

}  // namespace

// The two option sets the IONEX corpus was fuzzed with.
TEST(SkyLagFuzzReplay, IonexCorpus) { ReplayFiles("ionex", "fuzz0010.20i", {{"-#5", "-e30", "-c"}}); }

TEST(SkyLagFuzzReplay, IonexCorpusRotatedMaps) {
  ReplayFiles("ionex", "fuzz0010.20i", {{"-#5", "-e20", "-p3", "-ut", "-c"}});
}

TEST(SkyLagFuzzReplay, RinexCorpus) { ReplayFiles("rinex", "fuzz0010.20n", {{"-#5", "-e30", "-c"}}); }

// The arguments as fuzz/argv_driver.cpp reads them; the run stands in the project root, where the seeds' names point.
TEST(SkyLagFuzzReplay, ArgumentVectorCorpus) {
  const auto inputs = Inputs("argv");
  ASSERT_FALSE(inputs.empty());
  for (const auto& input : inputs) {
    const auto args = fuzzargs::SplitArguments(skylagtest::ReadWholeFile(input.string()));
    ExpectSound(RunReplay(args, kRoot.string()), input);
  }
}
