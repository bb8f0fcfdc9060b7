/*
 * Tests the matrix template. It checks row-major storage reached by two indices or one linear
 * index, and bounds checks that end the process with a framed MATRIX report. It also checks
 * filling constructors, and a Resize that keeps the data only when the shape is unchanged. Sizes
 * that are negative, overflow or cannot be allocated are refused. Refusals run in child processes
 * through ExpectRefusals. The matrices they touch are static, so capture-less lambdas can name
 * them.
 */
#include "matrix/matrix.h"

#include "GNSS/mjd.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>
#include <type_traits>

#include "AddressSpaceLimit.h"
#include "ProcessRun.h"
#include "Reports.h"

#if defined(__SANITIZE_ADDRESS__)
// The refused-allocation tests need a failed allocation to come back as null
// rather than end the process in the sanitizer.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
#endif

using skylagtest::LimitAddressSpace;
using skylagtest::RunInChild;

namespace {

// Frames a body in the MATRIX error layout, as written out in full in the first access test.
std::string Report(const std::string& body) { return skylagtest::FramedReport("MATRIX", body); }

std::string AccessReport(const std::string& line) { return Report("Operator:   ()\n" + line); }

using skylagtest::ExpectRefusals;
using skylagtest::RefusalCase;

}  // namespace

TEST(matrixAccess, EmptyMatrixIsNotSet) {
  auto r = RunInChild([] {
    matrix<double> m;
    m(0, 0) = 1.0;
  });
  EXPECT_PROCESS(r,
                 "\n"
                 "************************************************************\n"
                 "MATRIX::ERROR:\n"
                 "\n"
                 "\tOperator:   ()\n"
                 "Matrix is not set:  [    0,    0]\n"
                 "\n"
                 "************************************************************\n"
                 "Exiting program...\n"
                 "\n",
                 "", 1);
}

TEST(matrixAccess, RefusedInOrderNotSetRowColumn) {
  // Static so that the capture-less lambdas below can reach them without capturing.
  static matrix<double> m32(3, 2, 0.0), m23(2, 3, 0.0), empty, noRows;
  noRows.Resize(0, 5);
  // "Not set" is checked before the row and the row before the column, so m32(-1, 7) reports the
  // row. A 2×3 has linear indices 0 to 5. Indices fill five places, and wider ones are printed in
  // full.
  const RefusalCase cases[] = {
      {"empty, linear", [] { empty(0); }, AccessReport("Matrix is not set:  [    0,    0]")},
      {"no rows", [] { noRows(0, 0); }, AccessReport("Matrix is not set:  [    0,    5]")},
      {"no rows, linear", [] { noRows(0); }, AccessReport("Matrix is not set:  [    0,    5]")},
      {"row", [] { m32(5, 0); }, AccessReport("Row index not in range:     5 -> [    0,    2]")},
      {"column", [] { m32(0, 2); }, AccessReport("Column index not in range:     2 -> [    0,    1]")},
      {"row before column", [] { m32(-1, 7); }, AccessReport("Row index not in range:    -1 -> [    0,    2]")},
      {"linear", [] { m23(6); }, AccessReport("Matrix index not in range:     6 -> [    0,    5]")},
      {"linear negative", [] { m23(-1); }, AccessReport("Matrix index not in range:    -1 -> [    0,    5]")},
      {"wide index", [] { m23(123456); }, AccessReport("Matrix index not in range: 123456 -> [    0,    5]")},
  };
  ExpectRefusals(std::begin(cases), std::end(cases));
}

TEST(matrixAccess, RowMajorWithLinearIndex) {
  matrix<double> m(2, 3, 0.0);
  for (long i = 0; i < 2; ++i)
    for (long j = 0; j < 3; ++j) m(i, j) = 10.0 * i + j;
  const double linear[] = {0, 1, 2, 10, 11, 12};
  for (long k = 0; k < 6; ++k) EXPECT_EQ(m(k), linear[k]) << k;
  EXPECT_EQ(&m(4), &m(1, 1));
  EXPECT_EQ(&m(1, 0) - &m(0, 0), 3);
  EXPECT_EQ(m.NRow(), 2);
}

TEST(matrixConstruct, FillingConstructorSetsEveryElement) {
  // The 32×2 shape of the GLONASS tables, where linear index 63 is (31, 1).
  matrix<long double> table(32, 2, 0.0L);
  for (long k = 0; k < 64; ++k) EXPECT_EQ(table(k), 0.0L) << k;
  table(31, 1) = 7.0L;
  EXPECT_EQ(table(63), 7.0L);
  auto r = RunInChild([&table] { table(32, 0); });
  EXPECT_PROCESS(r, AccessReport("Row index not in range:    32 -> [    0,   31]"), "", 1);

  matrix<short> filled(1, 3, -4);
  for (long k = 0; k < 3; ++k) EXPECT_EQ(filled(k), -4);
}

TEST(matrixConstruct, NeitherCopiedNorAssigned) {
  static_assert(!std::is_copy_constructible_v<matrix<double>>);
  static_assert(!std::is_copy_assignable_v<matrix<double>>);
}

TEST(matrixResize, SameShapeKeepsTheValues) {
  matrix<double> m(2, 3, 5.0);
  const double* before = &m(0, 0);
  // Resizing to the same shape keeps both the array, at the same address, and its values;
  // Resize(4) on a 4×1 column does the same.
  m.Resize(2, 3);
  EXPECT_EQ(&m(0, 0), before);
  for (long k = 0; k < 6; ++k) EXPECT_EQ(m(k), 5.0) << k;

  matrix<unsigned short> column;
  column.Resize(4);
  column(3) = 17;
  column.Resize(4);
  EXPECT_EQ(column(3), 17);
  EXPECT_EQ(column.NRow(), 4);
}

TEST(matrixResize, NewShapeStartsAfresh) {
  // Same count of elements, other shape: nothing is copied. New elements are 0.
  matrix<double> m(2, 3, 5.0);
  // 3×2 has the same six elements as 2×3, but the shape differs, so the storage starts again at
  // zero.
  m.Resize(3, 2);
  EXPECT_EQ(m.NRow(), 3);
  for (long k = 0; k < 6; ++k) EXPECT_EQ(m(k), 0.0) << k;
  m(2, 1) = 1.0;  // three rows of two columns now

  // A 4x1 built by two indices is a column, so Resize(4) keeps it.
  matrix<short> kept;
  kept.Resize(4, 1);
  kept(2) = 9;
  kept.Resize(4);
  EXPECT_EQ(kept(2), 9);

  // A 1x4 has four elements too, but is not a column.
  matrix<short> row;
  row.Resize(1, 4);
  row(0, 3) = 9;
  // Resize(4) on a 1×4 makes it a 4×1 column and zeroes it.
  row.Resize(4);
  EXPECT_EQ(row.NRow(), 4);
  for (long k = 0; k < 4; ++k) EXPECT_EQ(row(k, 0), 0) << k;
}

TEST(matrixResize, NewEpochsAreDayZeroSecondZero) {
  matrix<mjd> epochs;
  // New mjd elements are day 0, second 0; resizing to the same 13×1 keeps epochs already set,
  // while 2×3 replaces them all.
  epochs.Resize(13);
  for (long k = 0; k < 13; ++k) {
    EXPECT_EQ(epochs(k).GetMJDay(), 0UL) << k;
    EXPECT_EQ(epochs(k).GetSecond(), 0.0L) << k;
  }
  epochs(0).Set(57999, 1.0L);
  epochs(12).Set(58000, 43200.0L);
  epochs.Resize(13);
  EXPECT_EQ(epochs(0).GetMJDay(), 57999UL);
  EXPECT_EQ(epochs(12).GetMJDay(), 58000UL);
  EXPECT_EQ(epochs(12).GetSecond(), 43200.0L);

  epochs.Resize(2, 3);
  for (long k = 0; k < 6; ++k) {
    EXPECT_EQ(epochs(k).GetMJDay(), 0UL) << k;
    EXPECT_EQ(epochs(k).GetSecond(), 0.0L) << k;
  }

  // The filling constructor gives every element the given epoch.
  matrix<mjd> filled(2, 1, mjd(58001, 100.0L));
  EXPECT_EQ(filled(1).GetMJDay(), 58001UL);
  EXPECT_EQ(filled(1, 0).GetSecond(), 100.0L);
}

TEST(matrixResize, ToNoElementsRefusesEveryAccess) {
  static matrix<double> m(2, 2, 1.0), column(3, 1, 1.0);
  // Both matrices end with no elements; the reports show the dimensions [0, 5] and [0, 1], since a
  // single-argument Resize gives one column.
  m.Resize(0, 5);
  column.Resize(0);
  const RefusalCase cases[] = {
      {"no rows", [] { m(0, 0); }, AccessReport("Matrix is not set:  [    0,    5]")},
      {"empty column", [] { column(0); }, AccessReport("Matrix is not set:  [    0,    1]")},
  };
  ExpectRefusals(std::begin(cases), std::end(cases));
}

TEST(matrixResize, SizesThatCannotBeHeldAreRefused) {
  static matrix<double> m;
  const RefusalCase cases[] = {
      {"negative rows", [] { matrix<double> n(-1, 2, 0.0); },
       Report("Constructor:   ()\nMatrix dimensions not valid:  [   -1,    2]")},
      {"negative columns", [] { m.Resize(3, -1); }, Report("Resize:   ()\nMatrix dimensions not valid:  [    3,   -1]")},
      {"negative column", [] { m.Resize(-2); }, Report("Resize:   ()\nMatrix dimensions not valid:  [   -2,    1]")},
      {"count overflows", [] { m.Resize(1L << 40, 1L << 40); },
       Report("Resize:   ()\nMatrix dimensions not valid:  [1099511627776,1099511627776]")},
      {"bytes overflow", [] { m.Resize(1L << 61, 1); },
       Report("Resize:   ()\nMatrix cannot be allocated:  [2305843009213693952,    1]")},
      {"allocation fails", [] {
         // The limit is set inside the child, so it never reaches the test process.
         LimitAddressSpace();
         m.Resize(1L << 15, 1L << 15);
       },
       Report("Resize:   ()\nMatrix cannot be allocated:  [32768,32768]")},
      {"allocation fails, filled", [] {
         LimitAddressSpace();
         matrix<long double> n(1L << 29, 1, 1.0L);
         // A matrix nobody looks at may be optimised away with its failed
         // allocation (Clang does): the address of its array is written out.
         std::cout << static_cast<const void*>(&n(0, 0));
       },
       Report("Constructor:   ()\nMatrix cannot be allocated:  [536870912,    1]")},
  };
  ExpectRefusals(std::begin(cases), std::end(cases));
}
