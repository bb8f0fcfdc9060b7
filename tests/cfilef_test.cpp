#include "PROGINC/cfilef.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

TEST(cfilefFileExists, FalseForMissingTrueForEmptyFile) {
  const std::string name = "cfilef_empty.txt";
  std::ofstream(name).close();
  EXPECT_TRUE(FileExists(name.c_str()));
  EXPECT_TRUE(FileExists(name));
  std::vector<char> writable(name.begin(), name.end());
  writable.push_back('\0');
  EXPECT_TRUE(FileExists(writable.data()));
  std::remove(name.c_str());
  EXPECT_FALSE(FileExists(name.c_str()));
  EXPECT_FALSE(FileExists(std::string("no/such/dir/file")));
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
  const SplitCase cases[] = {
      {"dir\\sub\\name.txt", "name.txt", "dir\\sub"},
      {"name.txt", "name.txt", ""},
      {"dir\\", "", "dir"},
      {"\\name.txt", "name.txt", ""},
      {"dir/name.txt", "dir/name.txt", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    char base[64] = "stale", dir[64] = "stale";
    GetBasename(c.name, base);
    GetDirname(c.name, dir);
    EXPECT_STREQ(base, c.base) << c.name;
    EXPECT_STREQ(dir, c.dir) << c.name;
  }
}
