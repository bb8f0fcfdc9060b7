// Which fast paths this build takes: one name per assumption about the
// platform, 1 where the compiler shows that it holds, else 0. Each fast path
// stands beside a plain twin that every platform can take and that the tests
// hold it to. SKYLAG_PLAIN_PATHS (the CMake option of that name) sets every
// name to 0, so that the plain paths are built and tested on x86-64 too; a
// name given on the compiler's command line wins.
#pragma once

#include <cfloat>
#include <cstdint>

#if defined(SKYLAG_PLAIN_PATHS) && SKYLAG_PLAIN_PATHS
#define SKYLAG_FAST_PATHS_ALLOWED 0
#else
#define SKYLAG_FAST_PATHS_ALLOWED 1
#endif

// long double is the x87 extended format: ten bytes in memory, a 64-bit
// significand with an explicit top bit, then the sign and a 15-bit exponent;
// and the x87 unit computes with it, so that a conversion to an integer
// switches the unit's rounding mode twice.
#if !defined(SKYLAG_X87_LONG_DOUBLE)
#if SKYLAG_FAST_PATHS_ALLOWED && (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
#define SKYLAG_X87_LONG_DOUBLE 1
#else
#define SKYLAG_X87_LONG_DOUBLE 0
#endif
#endif

// The compiler has a 128-bit unsigned integer type.
#if !defined(SKYLAG_UINT128)
#if SKYLAG_FAST_PATHS_ALLOWED && defined(__SIZEOF_INT128__)
#define SKYLAG_UINT128 1
#else
#define SKYLAG_UINT128 0
#endif
#endif

// Bytes stand in memory lowest first, so the first of eight characters
// loaded as one word is its lowest byte.
#if !defined(SKYLAG_LITTLE_ENDIAN)
#if SKYLAG_FAST_PATHS_ALLOWED && defined(__BYTE_ORDER__) && defined(__ORDER_LITTLE_ENDIAN__) && \
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define SKYLAG_LITTLE_ENDIAN 1
#else
#define SKYLAG_LITTLE_ENDIAN 0
#endif
#endif

// The processor has SSE2 and the compiler its intrinsics.
#if !defined(SKYLAG_SSE2)
#if SKYLAG_FAST_PATHS_ALLOWED && defined(__SSE2__)
#define SKYLAG_SSE2 1
#else
#define SKYLAG_SSE2 0
#endif
#endif

// The system maps anonymous memory, already zeroed, with mmap, and fills
// the mapping's pages in the same call (Linux's MAP_POPULATE).
#if !defined(SKYLAG_MMAP_POPULATE)
#if SKYLAG_FAST_PATHS_ALLOWED && defined(__linux__)
#define SKYLAG_MMAP_POPULATE 1
#else
#define SKYLAG_MMAP_POPULATE 0
#endif
#endif

// The compiler has GCC's bit-counting builtins: with the plain loops below
// instead, the scanner's SSE2 rows read a day's maps 1.6 times as slowly.
#if !defined(SKYLAG_GNU_BUILTINS)
#if SKYLAG_FAST_PATHS_ALLOWED && defined(__GNUC__)
#define SKYLAG_GNU_BUILTINS 1
#else
#define SKYLAG_GNU_BUILTINS 0
#endif
#endif

// A function that GCC inlines however far the one translation unit has grown:
// past its budget it leaves small hot helpers as calls (see the table
// writer). The plain path leaves it to the compiler.
#if SKYLAG_GNU_BUILTINS
#define SKYLAG_ALWAYS_INLINE [[gnu::always_inline]]
#else
#define SKYLAG_ALWAYS_INLINE
#endif

namespace fastpaths {

// The zero bits below the lowest one bit of v, which is not 0.
inline int TrailingZeros(std::uint64_t v) {
#if SKYLAG_GNU_BUILTINS
  return __builtin_ctzll(v);
#else
  int n = 0;
  for (; (v & 1) == 0; v >>= 1) ++n;
  return n;
#endif
}

// The zero bits above the highest one bit of v, which is not 0.
inline int LeadingZeros(std::uint64_t v) {
#if SKYLAG_GNU_BUILTINS
  return __builtin_clzll(v);
#else
  int n = 0;
  for (; (v >> 63) == 0; v <<= 1) ++n;
  return n;
#endif
}

}  // namespace fastpaths
