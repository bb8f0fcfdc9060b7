// The bit counts of the fast-path switches' helpers, on the builtins where
// the compiler has them and on the plain loops in the plain build, where no
// caller of theirs runs: the same table holds both.
#include "PROGINC/FastPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ios>

struct BitCountCase { std::uint64_t v; int trailing, leading; };
TEST(fastpathsBitCounts, ZerosBelowTheLowestAndAboveTheHighestOneBit) {
  const BitCountCase cases[] = {
      {1, 0, 63}, {1ULL << 31, 31, 32}, {1ULL << 32, 32, 31}, {1ULL << 63, 63, 0}, {~0ULL, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fastpaths::TrailingZeros(c.v), c.trailing) << std::hex << c.v;
    EXPECT_EQ(fastpaths::LeadingZeros(c.v), c.leading) << std::hex << c.v;
  }
}
