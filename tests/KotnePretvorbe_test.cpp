/*
 * Checks dms2deg and dms2rad: with negative degrees the minutes and seconds are subtracted, so -10
 * 30 36 gives -10.51 and -10 -30 0 gives -9.5, while zero degrees keeps their own signs.
 */
#include "funkcije/KotnePretvorbe.h"

#include <gtest/gtest.h>

struct DmsCase { short d, m; double s, deg; };
TEST(KotnePretvorbe, SignFromTheDegreesAlone) {
  const DmsCase cases[] = {
      {10, 30, 36, 10.51}, {-10, 30, 0, -10.5}, {0, -30, 0, -0.5}, {-10, -30, 0, -9.5}, {0, 0, -36, -0.01},
      // Minutes and seconds both count away from zero with negative degrees.
      {-10, 30, 36, -10.51}, {-10, 0, 36, -10.01},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(dms2deg(c.d, c.m, c.s), c.deg) << c.d << " " << c.m << " " << c.s;
}

TEST(KotnePretvorbe, RadiansWithTheDoublePi) {
  // Exact equality: 180 and 90 degrees give the double pi and its half.
  EXPECT_EQ(dms2rad(180, 0, 0), 3.141592653589793);
  EXPECT_EQ(dms2rad(90, 0, 0), 3.141592653589793 / 2);
  EXPECT_DOUBLE_EQ(dms2rad(-45, 0, 0), -3.141592653589793 / 4);
}
