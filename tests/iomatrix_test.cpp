/*
 * Checks the starting values of the iom output settings: 4 decimals, width 10, an undefined output
 * type held as short, and a 256-byte title that is all NUL.
 */
#include "matrix/iomatrix.h"

#include <gtest/gtest.h>

#include <type_traits>

TEST(iomatrix, SettingsStartAtTheirDefaults) {
  EXPECT_EQ(iom::ndec, 4);
  EXPECT_EQ(iom::width, 10);
  EXPECT_EQ(iom::outType, iom::UNDEF);
  static_assert(std::is_same_v<decltype(iom::outType), short>);
  static_assert(iom::UNDEF == 0 && iom::MATLAB == 1);
  static_assert(sizeof iom::title == 256);
  for (char ch : iom::title) EXPECT_EQ(ch, '\0');
}
