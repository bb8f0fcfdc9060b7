// IONEX files through a pipe, which can be read only once though the bias
// lines are counted before the header is read: -i/dev/stdin fed by a pipe
// gives what -i/dev/stdin gives on the same file from disk, which is opened
// anew for each pass.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "HeaderLine.h"
#include "IonexText.h"
#include "ProcessRun.h"
#include "SkyLagRun.h"

using skylagtest::Rec;

namespace {

const std::string kIonex = skylagtest::ReadWholeFile(std::string(SKYLAG_TEST_DATA) + "/ionex_3x4_3maps.19i");

// The fixture's grid holds latitude 5, longitude 30, and its maps the first
// four hours of 2019-04-05.
const std::vector<std::string> kFixtureRun = {"-i/dev/stdin", "-d2019-04-05", "-mI", "-f5", "-l30", "-#8",
                                              "-z2019-04-05-04-00"};

skylagtest::ProgramStart InputFrom(const std::string& path) {
  return {SKYLAG_TEST_DATA, "skylag", [path] {
            const int fd = open(path.c_str(), O_RDONLY);
            dup2(fd, STDIN_FILENO);
            close(fd);
          }};
}

// A day of 13 maps of 71 x 73 nodes after a header of more than 100 KB:
// both are longer than what the pipe or the program reads at once.
std::string LongDay() {
  skylagtest::IonexText day;
  day.nMaps = 13;
  day.lat1 = 87.5, day.lat2 = -87.5, day.dlat = -2.5;
  day.lon1 = -180, day.lon2 = 180, day.dlon = 5;
  day.biases =
      Rec("   G01    -2.500     0.250", "PRN / BIAS / RMS") + Rec("   G02     1.500     0.250", "PRN / BIAS / RMS");
  std::string comments;
  for (int i = 0; i < 1500; ++i) comments += Rec("Comment line " + std::to_string(i), "COMMENT");
  return skylagtest::InsertBefore(day.Text(), "DIFFERENTIAL CODE BIASES", comments);
}

// The bias block is read for as many satellite lines as the pre-scan
// counts, here 103, past "END OF HEADER" to the end of the file.
std::string CountedPastTheHeader() {
  std::string more;
  for (int i = 0; i < 100; ++i) more += Rec("PRN / BIAS / RMS", "COMMENT");
  return skylagtest::InsertBefore(kIonex, "DIFFERENTIAL CODE BIASES", more);
}

// The report on a piped header that has not ended within the characters kept.
const std::string kHeaderNotEnded = skylagrun::Error(
    "IONEX header of [/dev/stdin] is incomplete: no line that holds \"END OF HEADER\" ends within the first "
    "67108864 characters, the most that is kept of a file that can be read only once!!!");

// The fixture with comment lines of 80 characters, some with one blank more,
// before its "END OF HEADER", so that this line ends at character `end`.
std::string HeaderEndingAt(size_t end) {
  const size_t at = skylagtest::LineStart(kIonex, "END OF HEADER");
  const size_t padding = end - (kIonex.find('\n', at) + 1);
  const std::string line = Rec(std::string(59, 'y'), "COMMENT             "), longer = line.substr(0, 80) + " \n";
  const size_t lines = padding / line.size(), longerLines = padding % line.size();
  std::string text;
  text.reserve(kIonex.size() + padding);
  text.append(kIonex, 0, at);
  for (size_t k = 0; k < lines; ++k) text += k < longerLines ? longer : line;
  text.append(kIonex, at, std::string::npos);
  return text;
}

}  // namespace

struct PipeCase {
  const char* what;
  std::string text;
  std::vector<std::string> args;
  int status;
  std::string shows;  // what the disk run's standard output and error hold
};

TEST(SkyLagPipe, IonexFileGivesWhatTheSameFileGivesFromDisk) {
  std::vector<std::string> methodOne = kFixtureRun, rotated = kFixtureRun;
  methodOne.push_back("-p1");
  rotated.push_back("-p3");
  const PipeCase cases[] = {
      {"the fixture", kIonex, methodOne, 0, " 2019.2579909    58578 14400.0          5.066       0.536\n"},
      {"a long header and a day of maps", LongDay(),
       {"-i/dev/stdin", "-d2019-04-05", "-mI", "-#23", "-p3", "-f40", "-l-100", "-e20"}, 0,
       " 2019.2601598    58578 82799.0         49.359       5.424\n"},
      {"a header cut short", kIonex.substr(0, skylagtest::LineStart(kIonex, "LAT1 / LAT2 / DLAT")), kFixtureRun, 1,
       "incomplete: the file ends before the line that holds \"END OF HEADER\""},
      {"TEC maps without RMS maps",
       skylagtest::ReadWholeFile(std::string(SKYLAG_TEST_DATA) + "/ionex_3x4_without_rms_maps.19i"), rotated, 1,
       "holds no \"START OF RMS MAP\", where RMS map 1 of 3 begins"},
      {"bias lines counted past the end of the header", CountedPastTheHeader(), kFixtureRun, 1,
       "the file ends before satellite bias line 63 of 103"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const skylagtest::TextFile file(c.text);
    const auto disk = skylagtest::RunProgram(SKYLAG_BINARY, c.args, InputFrom(file.Path()));
    ASSERT_EQ(disk.status, c.status) << disk.err;
    EXPECT_NE((disk.out + disk.err).find(c.shows), std::string::npos) << disk.out << disk.err;
    const auto pipe = skylagtest::RunProgramOnPipe(SKYLAG_BINARY, c.args, c.text, {SKYLAG_TEST_DATA, "skylag", {}});
    EXPECT_PROCESS(pipe, disk.out, disk.err, disk.status);
  }
}

// What is read before "END OF HEADER" is kept to be read again, up to 64 MiB;
// a file on disk is read on instead.
TEST(SkyLagPipe, InputThatNeverEndsItsHeaderIsRefusedAfter64MiB) {
  const std::string line = Rec(std::string(59, 'y'), "COMMENT");
  const size_t limit = size_t{1} << 26;
  std::string text;
  text.reserve(limit + 2 * line.size());
  while (text.size() <= limit) text += line;
  const auto pipe = skylagtest::RunProgramOnPipe(SKYLAG_BINARY, kFixtureRun, text, {SKYLAG_TEST_DATA, "skylag", {}});
  EXPECT_PROCESS(pipe, "", kHeaderNotEnded, 1);
}

// The bound is on the characters up to and including the line end of "END OF
// HEADER": a header whose last line ends at the 67108864th is read as the
// fixture is, one character later it is refused.
TEST(SkyLagPipe, HeaderThatEndsAt64MiBIsReadAndOneCharacterLaterIsRefused) {
  const size_t limit = size_t{1} << 26;
  const skylagtest::ProgramStart start = {SKYLAG_TEST_DATA, "skylag", {}};
  const auto fixture = skylagtest::RunProgramOnPipe(SKYLAG_BINARY, kFixtureRun, kIonex, start);
  ASSERT_EQ(fixture.status, 0) << fixture.err;
  struct EdgeCase {
    size_t end;
    std::string out, err;
    int status;
  };
  const EdgeCase cases[] = {{limit, fixture.out, "", 0}, {limit + 1, "", kHeaderNotEnded, 1}};
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE("\"END OF HEADER\" ends at character " + std::to_string(c.end));
    const std::string text = HeaderEndingAt(c.end);
    ASSERT_EQ(text.find('\n', text.find("END OF HEADER")) + 1, c.end);
    EXPECT_PROCESS(skylagtest::RunProgramOnPipe(SKYLAG_BINARY, kFixtureRun, text, start), c.out, c.err, c.status);
  }
}
