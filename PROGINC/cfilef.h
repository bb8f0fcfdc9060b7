// File helpers: can a file be read, remove a file, split a name at its last
// backslash (the directory separator of the system's original home).
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

inline bool FileExists(const char* f) {
  std::ifstream in(f);
  if (!in) return false;
  in.close();
  return true;
}

inline bool FileExists(char* f) { return FileExists(static_cast<const char*>(f)); }

inline bool FileExists(std::string f) { return FileExists(f.c_str()); }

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
