// File helpers: can a file be read, is an input there, remove a file, split a
// name at its last backslash (the directory separator of the system's
// original home).
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

inline bool FileExists(const char* f) {
  std::ifstream in(f);
  if (!in) return false;
  in.close();
  return true;
}

inline bool FileExists(char* f) { return FileExists(static_cast<const char*>(f)); }

inline bool FileExists(std::string f) { return FileExists(f.c_str()); }

// An input to be read: a regular file that opens, or anything else that is
// there and is no directory (a directory opens as a stream here but reads as
// nothing). A named FIFO, a pipe or a device is seen by its name alone: an
// opening only to look would throw away what a FIFO's writer wrote, or kill
// the writer, and the next opening would wait for a writer that has gone.
// Whether such an input can be read is known when it is opened, once.
inline bool InputExists(const std::string& f) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(f, ec);
  if (std::filesystem::is_regular_file(status)) return FileExists(f);
  return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

inline bool RemFile(const char* file) {
  if (std::remove(file) == 0) return true;
  return errno == ENOENT;
}

inline bool RemFile(char* file) { return RemFile(static_cast<const char*>(file)); }

// `bname` must hold strlen(file) + 1 characters.
inline void GetBasename(const char* file, char* bname) {
  bname[0] = '\0';
  const char* last = std::strrchr(file, '\\');
  std::strcpy(bname, last ? last + 1 : file);
}

// `dname` must hold strlen(file) + 1 characters.
inline void GetDirname(const char* file, char* dname) {
  dname[0] = '\0';
  const char* last = std::strrchr(file, '\\');
  if (!last) return;
  const size_t n = static_cast<size_t>(last - file);
  std::memcpy(dname, file, n);
  dname[n] = '\0';
}
