// Four-dimensional array of IONEX map values, addressed by epoch, height,
// latitude row and longitude column, with checked access; where the system
// can, large arrays are mapped from it already zeroed. Uses TECError.
#pragma once

#include <climits>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>

#include "GNSS/TECError.h"
#include "PROGINC/FastPaths.h"

#if SKYLAG_MMAP_POPULATE
#include <sys/mman.h>
#endif

class TEC {
 public:
  TEC() : nEpoch(0), nHght(0), nLat(0), nLon(0), tec(nullptr), mappedBytes(0) {}

  TEC(int eph, int hght, int lat, int lon) : TEC() { Allocate(eph, hght, lat, lon, kConstructor); }

  TEC(int eph, int hght, int lat, int lon, long double val) : TEC() {
    Fill(Allocate(eph, hght, lat, lon, kConstructor), val);
  }

  ~TEC() { Release(); }

  // Nothing copies or assigns the maps; a copy of the pointer would free the
  // array twice.
  TEC(const TEC&) = delete;
  TEC& operator=(const TEC&) = delete;

  // Always starts afresh, also for the same dimensions: the old values go.
  void Resize(int eph, int hght, int lat, int lon) { Allocate(eph, hght, lat, lon, kResize); }

  void Resize(int eph, int hght, int lat, int lon, long double T) {
    Fill(Allocate(eph, hght, lat, lon, kResize), T);
  }

  // Rows and columns of the row-major matrix that the elements form.
  int NRow() const { return nEpoch * nLat; }
  int NCol() const { return nHght * nLon; }

  long double& operator()(int iEph, int iHgt, int iLat, int iLon) {
    if (nEpoch == 0 || nHght == 0 || nLat == 0 || nLon == 0)
      ExistError("Operator:   ()\nTEC object is not set: ", nEpoch, nHght, nLat, nLon);
    if (iEph < 0 || iEph >= nEpoch) IndexError("Operator:   ()\nEpoch index not in range: ", iEph, nEpoch - 1);
    if (iHgt < 0 || iHgt >= nHght) IndexError("Operator:   ()\nHeight index not in range: ", iHgt, nHght - 1);
    if (iLat < 0 || iLat >= nLat) IndexError("Operator:   ()\nLatitude index not in range: ", iLat, nLat - 1);
    if (iLon < 0 || iLon >= nLon) IndexError("Operator:   ()\nLongitude index not in range: ", iLon, nLon - 1);
    // Longitude fastest, then height, then latitude, the epoch slowest.
    return tec[(iEph * nLat + iLat) * (nHght * nLon) + iHgt * nLon + iLon];
  }

 private:
  int nEpoch;
  int nHght;
  int nLat;
  int nLon;
  long double* tec;
  std::size_t mappedBytes;  // of an array mapped by NewZeroed, else 0

  static constexpr const char* kConstructor = "Constructor:   ()\n";
  static constexpr const char* kResize = "Resize:   ()\n";

  // The element count must fit a signed 32-bit integer, so that the storage
  // position never overflows. New elements are 0. Returns the count.
  std::size_t Allocate(int eph, int hght, int lat, int lon, const char* operation) {
    if (eph < 0 || hght < 0 || lat < 0 || lon < 0)
      Refuse(operation, "TEC dimensions not valid: ", eph, hght, lat, lon);
    long long count = 0;
    if (eph != 0 && hght != 0 && lat != 0 && lon != 0) {
      count = 1;
      for (int d : {eph, hght, lat, lon}) {
        count *= d;
        if (count > INT_MAX) Refuse(operation, "TEC dimensions not valid: ", eph, hght, lat, lon);
      }
    }
    // Null before the new array exists, so that a refused size leaves
    // nothing for an exit-time destructor to free twice.
    Release();
    nEpoch = nHght = nLat = nLon = 0;
    tec = NewZeroed(static_cast<std::size_t>(count));
    if (tec == nullptr) Refuse(operation, "TEC object cannot be allocated: ", eph, hght, lat, lon);
    nEpoch = eph;
    nHght = hght;
    nLat = lat;
    nLon = lon;
    return static_cast<std::size_t>(count);
  }

  // A day's maps take a megabyte each. Pages the system maps and zeroes in
  // one call spare the page fault that each page would otherwise cost when
  // the reader first writes it, which in a short run costs more than reading
  // its numbers: reading a day's file takes a fifth longer without (Linux
  // x86-64). Small arrays, and every array elsewhere, come from the heap.
  static constexpr std::size_t kMapFrom = std::size_t{1} << 18;

  long double* NewZeroed(std::size_t count) {
#if SKYLAG_MMAP_POPULATE
    const std::size_t bytes = count * sizeof(long double);
    if (bytes >= kMapFrom) {
      void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
      if (pages == MAP_FAILED) return nullptr;
      mappedBytes = bytes;
      return static_cast<long double*>(pages);  // zero bytes are 0.0L
    }
#endif
    return new (std::nothrow) long double[count]();
  }
  void Release() {
#if SKYLAG_MMAP_POPULATE
    if (mappedBytes != 0)
      munmap(tec, mappedBytes);
    else
      delete[] tec;
#else
    delete[] tec;
#endif
    tec = nullptr;
    mappedBytes = 0;
  }

  void Fill(std::size_t count, long double val) {
    for (std::size_t k = 0; k < count; ++k) tec[k] = val;
  }

  [[noreturn]] static void Refuse(const char* operation, const char* reason, int eph, int hght, int lat, int lon) {
    const std::string message = std::string(operation) + reason;
    ExistError(message.c_str(), eph, hght, lat, lon);
  }
};
