// Helpers over NUL-terminated character arrays for fixed-column text: cut a
// field, trim blanks, count and pick words, replace characters and patterns,
// and round a field's number to single precision.
// Destinations belong to the caller and must hold what is written.
#pragma once

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

// At most `dol` characters of `str1` from `pos`; never reads past its NUL, so a
// field beyond a short line comes out empty.
inline void substr(const char* str1, int pos, int dol, char* str2) {
  int n = 0;
  if (dol > 0 && static_cast<size_t>(pos) <= std::strlen(str1)) {
    const char* from = str1 + pos;
    while (n < dol && from[n] != '\0') {
      str2[n] = from[n];
      ++n;
    }
  }
  str2[n] = '\0';
}

// The rest of `str1` from `pos`, through its NUL.
inline void substr(const char* str1, int pos, char* str2) {
  if (static_cast<size_t>(pos) >= std::strlen(str1)) {
    str2[0] = '\0';
    return;
  }
  std::strcpy(str2, str1 + pos);
}

// The search starts at the NUL, so a `c` of NUL yields the length.
inline long indexLast(const char* str, char c) {
  for (long i = static_cast<long>(std::strlen(str)); i >= 0; --i)
    if (str[i] == c) return i;
  return -1;
}

inline void strcopy(char* str, char c, int nx) {
  for (int i = 0; i < nx; ++i) str[i] = c;
  str[nx] = '\0';
}

// Blank is the space character only: tabs are text to the trims.
inline void trimr(char* niz) {
  long i = static_cast<long>(std::strlen(niz)) - 1;
  while (i >= 0 && niz[i] == ' ') --i;
  niz[i + 1] = '\0';
}

inline void triml(char* niz) {
  size_t k = 0;
  while (niz[k] == ' ') ++k;
  if (k > 0) std::memmove(niz, niz + k, std::strlen(niz + k) + 1);
}

inline void trim(char* niz) {
  trimr(niz);
  triml(niz);
}

inline void strng(char* niz, char znak, long nznak) {
  for (long i = 0; i < nznak; ++i) niz[i] = znak;
  niz[nznak] = '\0';
}

namespace cstringfdetail {
inline bool IsWhite(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
inline bool WordStartsAt(const char* niz, size_t i) {
  return !IsWhite(niz[i]) && (i == 0 || IsWhite(niz[i - 1]));
}
}  // namespace cstringfdetail

inline long cwords(const char* niz) {
  long count = 0;
  for (size_t i = 0; niz[i] != '\0'; ++i)
    if (cstringfdetail::WordStartsAt(niz, i)) ++count;
  return count;
}

inline void gword(const char* niz, long iw, char* wrd) {
  wrd[0] = '\0';
  if (niz[0] == '\0') return;
  if (iw == 1) {
    std::sscanf(niz, "%s", wrd);
    return;
  }
  long count = 0;
  for (size_t i = 0; niz[i] != '\0'; ++i) {
    if (cstringfdetail::WordStartsAt(niz, i) && ++count == iw) {
      std::sscanf(niz + i, "%s", wrd);
      return;
    }
  }
}

// The pass covers the text as it was at the call: a `rep` of NUL splits it
// without shortening the pass.
inline void creplace(char* niz, char orig, char rep) {
  const size_t len = std::strlen(niz);
  if (orig == '\0') return;
  for (size_t i = 0; i < len; ++i)
    if (niz[i] == orig) niz[i] = rep;
}

// Only the first `n` characters, but the first one is always examined.
inline void creplace(char* niz, char orig, char rep, long n) {
  const size_t len = std::strlen(niz);
  long passed = 0;
  for (size_t i = 0; i < len; ++i) {
    if (orig != '\0' && niz[i] == orig) niz[i] = rep;
    if (++passed >= n) break;
  }
}

// Every search restarts at position 0, so replaced text can take part in a
// later match ("aab", "ab" -> "ba" gives "baa").
inline void sreplace(char* nizOrig, const char* ssOrig, const char* ssRep) {
  const size_t len = std::strlen(ssOrig);
  if (std::strlen(ssRep) != len || std::strlen(nizOrig) < len) return;
  if (len == 0 || std::strcmp(ssRep, ssOrig) == 0) return;
  for (char* at = std::strstr(nizOrig, ssOrig); at; at = std::strstr(nizOrig, ssOrig))
    std::memcpy(at, ssRep, len);
}

// A number read from text, rounded to the nearest float. Past FLT_MAX the
// next step of float would be 2^128, so a double short of the halfway point
// between them still rounds to FLT_MAX ("3.4028235e38", FLT_MAX as usually
// printed, lies there), and from it on to infinity. The conversion itself
// is not left to decide beyond FLT_MAX, where it is undefined. NaN stays NaN.
inline float Single(double value) {
  constexpr double kHalfwayToInfinity = 0x1.ffffffp127;  // (FLT_MAX + 2^128) / 2
  if (value >= kHalfwayToInfinity) return HUGE_VALF;
  if (value <= -kHalfwayToInfinity) return -HUGE_VALF;
  if (value > FLT_MAX) return FLT_MAX;
  if (value < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(value);
}
