/*
 * Tests the file helpers against files that each test creates in the working directory and removes
 * again. FileExists is checked through its string and pointer forms. InputExists is checked on a
 * regular file, a missing name, a directory, /dev/null and a FIFO. RemFile is checked on a present
 * file, a missing one and a non-empty directory. GetBasename and GetDirname split a path only at
 * its last backslash.
 */
#include "PROGINC/cfilef.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "ProcessRun.h"

TEST(cfilefFileExists, FalseForMissingTrueForEmptyFile) {
  const std::string name = "cfilef_empty.txt";
  std::ofstream(name).close();
  EXPECT_TRUE(FileExists(name.c_str()));
  EXPECT_TRUE(FileExists(name));
  // A writable, NUL-terminated copy of the name, so a non-const char pointer is checked alongside
  // the const pointer and the string.
  std::vector<char> writable(name.begin(), name.end());
  writable.push_back('\0');
  EXPECT_TRUE(FileExists(writable.data()));
  std::remove(name.c_str());
  EXPECT_FALSE(FileExists(name.c_str()));
  EXPECT_FALSE(FileExists(std::string("no/such/dir/file")));
}

// Only a regular file is opened to be seen: a FIFO without a writer would
// hold the opening for ever, and one with a writer would lose its text.
TEST(cfilefInputExists, RegularFileOpensAnythingElseIsSeenByName) {
  const std::string file = "cfilef_input.txt", dir = "cfilef_input_dir", fifo = "cfilef_input_fifo";
  std::ofstream(file).close();
  mkdir(dir.c_str(), 0755);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_TRUE(InputExists(file));
  EXPECT_FALSE(InputExists("cfilef_no_such_input"));
  EXPECT_FALSE(InputExists(dir)) << "a directory opens as a stream but reads as nothing";
  if (access("/dev/null", F_OK) == 0) {
    EXPECT_TRUE(InputExists("/dev/null"));
  }
  // The FIFO has no writer, so an open on it would block: the 10-second alarm would then kill the
  // child by signal, which the expectations below catch, and exit status 2 means InputExists
  // returned false.
  const auto seen = skylagtest::RunInChild([&fifo] {
    alarm(10);
    std::exit(InputExists(fifo) ? 0 : 2);
  });
  EXPECT_EQ(seen.signal, 0) << "the FIFO was opened";
  EXPECT_EQ(seen.status, 0);
  std::remove(file.c_str());
  std::remove(dir.c_str());
  std::remove(fifo.c_str());
}

TEST(cfilefRemFile, TrueWhenTheFileIsGone) {
  const char* name = "cfilef_remove.txt";
  std::ofstream(name) << "x";
  EXPECT_TRUE(RemFile(name));
  EXPECT_FALSE(FileExists(name));
  EXPECT_TRUE(RemFile(name)) << "a missing file counts as removed";
  mkdir("cfilef_dir", 0755);
  std::ofstream("cfilef_dir/inside") << "x";
  EXPECT_FALSE(RemFile("cfilef_dir")) << "a non-empty directory: a failure other than ENOENT";
  std::remove("cfilef_dir/inside");
  std::remove("cfilef_dir");
}

struct SplitCase { const char* name; const char* base; const char* dir; };
TEST(cfilefSplit, AtTheLastBackslashOnly) {
  // A forward slash is not a separator, so "dir/name.txt" is all basename; a trailing backslash
  // leaves an empty basename, and a leading one an empty directory.
  const SplitCase cases[] = {
      {"dir\\sub\\name.txt", "name.txt", "dir\\sub"},
      {"name.txt", "name.txt", ""},
      {"dir\\", "", "dir"},
      {"\\name.txt", "name.txt", ""},
      {"dir/name.txt", "dir/name.txt", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    // Both buffers start as "stale", so an expected empty result proves the functions wrote a
    // terminator.
    char base[64] = "stale", dir[64] = "stale";
    GetBasename(c.name, base);
    GetDirname(c.name, dir);
    EXPECT_STREQ(base, c.base) << c.name;
    EXPECT_STREQ(dir, c.dir) << c.name;
  }
}
