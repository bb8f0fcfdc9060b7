// IONEX files through a pipe, which can be read only once though the bias
// lines are counted before the header is read: -i/dev/stdin fed by a pipe
// gives what -i/dev/stdin gives on the same file from disk, which is opened
// anew for each pass. A named FIFO, of either model, is opened only once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/inotify.h>
#endif

#include <csignal>
#include <cstring>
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

namespace {

// Writes `text` into a named FIFO from a child of its own, as
// `cat file > fifo &` does, but closes its end only when the program has read
// all of it or has closed the FIFO. A program that opens the FIFO more than
// once then still gets the text instead of waiting for a writer that has
// gone, and is caught by the count of its openings.
pid_t FeedFifo(const std::string& path, const std::string& text) {
  skylagtest::FlushBeforeFork();
  const pid_t writer = fork();
  if (writer != 0) return writer;
  std::signal(SIGPIPE, SIG_IGN);
  alarm(30);  // a program that never opens the FIFO leaves no writer behind
  const int fd = open(path.c_str(), O_WRONLY);  // waits for the program
  if (fd < 0 || !skylagtest::WriteAll(fd, text)) _exit(1);
  for (int waited = 0; waited < 20000; ++waited) {
    int unread = 0;
    pollfd end{fd, 0, 0};
    if (ioctl(fd, FIONREAD, &unread) != 0 || unread == 0) break;
    if (poll(&end, 1, 0) == 1 && (end.revents & POLLERR) != 0) break;  // no reader now
    usleep(1000);
  }
  _exit(0);
}

// How often the program closed what it opened to read: once for each opening.
// The openings are watched too: inotify merges an event with the unread one
// before it when they are the same, and two closes in a row would count as
// one.
class ReadingCloses {
 public:
  explicit ReadingCloses(const std::string& path) {
#ifdef __linux__
    fd_ = inotify_init1(IN_NONBLOCK);
    if (fd_ >= 0 && inotify_add_watch(fd_, path.c_str(), IN_OPEN | IN_CLOSE_NOWRITE) < 0) {
      close(fd_);
      fd_ = -1;
    }
#else
    (void)path;
#endif
  }
  ~ReadingCloses() {
    if (fd_ >= 0) close(fd_);
  }
  bool Watching() const { return fd_ >= 0; }
  int Count() const {
    int count = 0;
#ifdef __linux__
    alignas(inotify_event) char events[4096];
    for (ssize_t n; (n = read(fd_, events, sizeof events)) > 0;)
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        if ((event->mask & IN_CLOSE_NOWRITE) != 0) ++count;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
#endif
    return count;
  }

 private:
  int fd_ = -1;
};

struct FifoCase {
  const char* file;  // a fixture whose name gives the date and the model
  std::vector<std::string> args;
};

const FifoCase kFifoCases[] = {
    {"skylag_klob0010.17n", {"-#3", "-f46", "-l15", "-e30", "-a45"}},
    {"skylag_grad0010.17i", {"-#3", "-f40", "-l10", "-e30", "-a45", "-p3"}},
};

}  // namespace

// The FIFO is there before any writer is: the program must not open it to
// see that, or the writer loses what it wrote, or the program waits for ever.
TEST(SkyLagPipe, NamedFifoIsReadAsTheFileWouldBe) {
  const skylagrun::ScratchDir scratch("fifo");
  for (const auto& c : kFifoCases) {
    SCOPED_TRACE(c.file);
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), std::string("-i") + c.file);
    const auto disk = skylagrun::SkyLag(args);
    ASSERT_EQ(disk.status, 0) << disk.out << disk.err;

    const std::string fifo = (scratch.dir / c.file).string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    const ReadingCloses closes(fifo);
    const pid_t writer = FeedFifo(fifo, skylagtest::ReadWholeFile(std::string(SKYLAG_TEST_DATA) + "/" + c.file));
    // A program that waits for a writer that has gone is ended, not waited for.
    const auto run =
        skylagtest::RunProgram(SKYLAG_BINARY, args, {scratch.dir.string(), "skylag", [] { alarm(10); }});
    if (run.signal != 0) kill(writer, SIGKILL);
    int writerStatus = -1;
    while (waitpid(writer, &writerStatus, 0) < 0 && errno == EINTR) {
    }
    EXPECT_PROCESS(run, disk.out, disk.err, disk.status);
    EXPECT_TRUE(WIFEXITED(writerStatus) && WEXITSTATUS(writerStatus) == 0) << "the writer's text was not all taken";
    if (closes.Watching()) {
      EXPECT_EQ(closes.Count(), 1) << "openings of the FIFO";
    }
    std::remove(fifo.c_str());
  }
}

// A socket is there, but opens as no file: it is reported when it is opened.
TEST(SkyLagPipe, InputThatIsThereButDoesNotOpenIsReported) {
  const skylagrun::ScratchDir scratch("socket");
  const std::string reports[] = {skylagrun::Error("IONOSPHERE FILE CAN NOT BE OPENED!"),
                                 skylagrun::Error("IONEX file can not be opened [skylag_grad0010.17i]!!!")};
  for (size_t i = 0; i < 2; ++i) {
    const FifoCase& c = kFifoCases[i];
    SCOPED_TRACE(c.file);
    const std::string path = (scratch.dir / c.file).string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), std::string("-i") + c.file);
    EXPECT_PROCESS(skylagrun::SkyLag(args, scratch.dir.string()), "", reports[i], 1);
    close(sock);
    std::remove(path.c_str());
  }
}
