// Runs a statement or the built program in a child process and captures what
// it wrote to standard output and standard error, and how it ended. Reports
// of this system go to either stream and end the process through exit(), so
// GoogleTest's death tests (standard error only) do not see all of them.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace skylagtest {

struct ProcessResult {
  std::string out;
  std::string err;
  int status = -1;     // exit status, or -1 when the child did not exit normally
  int signal = 0;      // the signal that ended the child, if any
};

inline std::string ReadWholeFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// What the test process has buffered would otherwise be written by the
// child too.
inline void FlushBeforeFork() {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
}

namespace detail {

struct CaptureFiles {
  std::string outName, errName;
  int outFd = -1, errFd = -1;
  CaptureFiles() {
    char outTemplate[] = "/tmp/skylag-out-XXXXXX";
    char errTemplate[] = "/tmp/skylag-err-XXXXXX";
    outFd = mkstemp(outTemplate);
    errFd = mkstemp(errTemplate);
    outName = outTemplate;
    errName = errTemplate;
  }
  ~CaptureFiles() {
    close(outFd);
    close(errFd);
    std::remove(outName.c_str());
    std::remove(errName.c_str());
  }
};

inline void Wait(pid_t pid, ProcessResult& result) {
  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0) {
  }
  if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) result.signal = WTERMSIG(wstatus);
}

inline ProcessResult Collect(pid_t pid, const CaptureFiles& files) {
  ProcessResult result;
  Wait(pid, result);
  result.out = ReadWholeFile(files.outName);
  result.err = ReadWholeFile(files.errName);
  return result;
}

// Standard error into its own file, or joined to standard output's (2>&1).
inline void RedirectStandardStreams(const CaptureFiles& files, bool joined = false) {
  dup2(files.outFd, STDOUT_FILENO);
  dup2(joined ? files.outFd : files.errFd, STDERR_FILENO);
}

}  // namespace detail

// Runs `statement` in a forked child. A statement that returns ends the child
// through exit(0), so exit handlers and stream flushing behave as in the
// program.
inline ProcessResult RunInChild(const std::function<void()>& statement) {
  FlushBeforeFork();
  detail::CaptureFiles files;
  pid_t pid = fork();
  if (pid == 0) {
    detail::RedirectStandardStreams(files);
    statement();
    std::exit(0);
  }
  return detail::Collect(pid, files);
}

// How RunProgram starts the child: its folder, its argv[0] (the program's
// path when empty), and what the child does just before the program starts.
struct ProgramStart {
  std::string workDir;
  std::string argv0;
  std::function<void()> inChild;
};

namespace detail {

// The child's part of a run, its standard output and error already in place:
// standard input from /dev/null, then the program.
[[noreturn]] inline void ExecProgram(const std::string& program, const std::vector<std::string>& args,
                                     const ProgramStart& start) {
  int nullFd = open("/dev/null", O_RDONLY);
  dup2(nullFd, STDIN_FILENO);
  if (!start.workDir.empty() && chdir(start.workDir.c_str()) != 0) _exit(126);
  if (start.inChild) start.inChild();
  const std::string& argv0 = start.argv0.empty() ? program : start.argv0;
  std::vector<std::string> words;
#ifdef SKYLAG_EMULATOR
  // Emulated, the program runs tens of times slower: a limit that the
  // caller set on its time (alarm) is stretched to match.
  if (const unsigned seconds = alarm(0)) alarm(seconds * 10);
  // A cross-built program runs through the emulator, which sets its argv[0]
  // with -0: the program reads its own name as an argument too.
  std::istringstream emulator(SKYLAG_EMULATOR);
  for (std::string word; emulator >> word;) words.push_back(word);
  words.push_back("-0");
  words.push_back(argv0);
  words.push_back(program);
  const std::string path = words.front();
#else
  words.push_back(argv0);
  const std::string& path = program;
#endif
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(path.c_str(), argv.data());
  _exit(127);
}

}  // namespace detail

namespace detail {

inline ProcessResult RunCaptured(const std::string& program, const std::vector<std::string>& args,
                                 const ProgramStart& start, bool joined) {
  FlushBeforeFork();
  CaptureFiles files;
  pid_t pid = fork();
  if (pid == 0) {
    RedirectStandardStreams(files, joined);
    ExecProgram(program, args, start);
  }
  return Collect(pid, files);
}

}  // namespace detail

// Runs an executable with the given arguments, standard input from /dev/null.
inline ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                                const ProgramStart& start = {}) {
  return detail::RunCaptured(program, args, start, false);
}

// What standard output and standard error are both, as a shell's 2>&1 makes
// them: one open file, or one pipe.
enum class Joined { File, Pipe };

// As RunProgram, with standard error joined to standard output: `out` holds
// what the program wrote to either, in the order it reached them, and `err`
// stays empty. This process empties the pipe while the program runs.
inline ProcessResult RunProgramJoined(const std::string& program, const std::vector<std::string>& args, Joined into,
                                      const ProgramStart& start = {}) {
  if (into == Joined::File) return detail::RunCaptured(program, args, start, true);
  int ends[2];
  if (pipe(ends) != 0) return {};
  FlushBeforeFork();
  const pid_t pid = fork();
  if (pid == 0) {
    close(ends[0]);
    dup2(ends[1], STDOUT_FILENO);
    dup2(ends[1], STDERR_FILENO);
    close(ends[1]);
    detail::ExecProgram(program, args, start);
  }
  close(ends[1]);
  ProcessResult result;
  char piece[4096];
  for (ssize_t n; (n = read(ends[0], piece, sizeof piece)) != 0;) {
    if (n > 0)
      result.out.append(piece, static_cast<size_t>(n));
    else if (errno != EINTR)
      break;
  }
  close(ends[0]);
  detail::Wait(pid, result);
  return result;
}

// Writes all of `text` to `fd`; false when a write fails (the reader has
// gone).
inline bool WriteAll(int fd, const std::string& text) {
  for (size_t at = 0; at < text.size();) {
    const ssize_t n = write(fd, text.data() + at, text.size() - at);
    if (n <= 0) return false;
    at += static_cast<size_t>(n);
  }
  return true;
}

// As RunProgram, with standard input from a pipe that another child fills
// with `input`: a file that can be read only once. The writer stops when the
// program stops reading.
inline ProcessResult RunProgramOnPipe(const std::string& program, const std::vector<std::string>& args,
                                      const std::string& input, ProgramStart start = {}) {
  int ends[2];
  if (pipe(ends) != 0) return {};
  FlushBeforeFork();
  const pid_t writer = fork();
  if (writer < 0) {
    close(ends[0]);
    close(ends[1]);
    return {};
  }
  if (writer == 0) {
    close(ends[0]);
    std::signal(SIGPIPE, SIG_IGN);
    WriteAll(ends[1], input);
    _exit(0);
  }
  close(ends[1]);
  const int readEnd = ends[0];
  const std::function<void()> before = start.inChild;
  start.inChild = [before, readEnd] {
    if (before) before();
    dup2(readEnd, STDIN_FILENO);
    close(readEnd);
  };
  ProcessResult result = RunProgram(program, args, start);
  close(readEnd);  // a writer still blocked now fails and ends
  while (waitpid(writer, nullptr, 0) < 0 && errno == EINTR) {
  }
  return result;
}

}  // namespace skylagtest

// Compares both streams and the exit status of a finished child exactly.
#define EXPECT_PROCESS(result, expectedOut, expectedErr, expectedStatus) \
  do {                                                                   \
    const ::skylagtest::ProcessResult& r_ = (result);                    \
    EXPECT_EQ(r_.signal, 0) << "child ended by a signal";                \
    EXPECT_EQ(r_.out, std::string(expectedOut)) << "standard output";   \
    EXPECT_EQ(r_.err, std::string(expectedErr)) << "standard error";     \
    EXPECT_EQ(r_.status, (expectedStatus)) << "exit status";             \
  } while (0)
