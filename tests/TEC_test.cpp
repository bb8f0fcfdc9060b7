/*
 * Tests the four-dimensional TEC array. Reading an element outside the bounds, or from an array
 * with no elements, ends a child process with a framed report, and the checks run in a fixed
 * order. Elements lie with longitude fastest, then height, then latitude, with epoch slowest.
 * Resize always starts from fresh values, even with the same dimensions. Negative dimensions,
 * element counts too large to hold and allocations the system refuses end the process with a
 * report that names the constructor or Resize.
 */
#include "GNSS/TEC.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>

#include "AddressSpaceLimit.h"
#include "ProcessRun.h"
#include "Reports.h"

#if defined(__SANITIZE_ADDRESS__)
// The refused-allocation test needs a failed allocation to come back as null
// rather than end the process in the sanitizer.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
#endif

using skylagtest::LimitAddressSpace;
using skylagtest::RunInChild;

namespace {

std::string Report(const std::string& body) { return skylagtest::FramedReport("TEC", body); }

// Reports from element access start with the operator line and its empty argument list, then the
// failing check.
std::string AccessReport(const std::string& line) { return Report("Operator:   ()\n" + line); }

using skylagtest::ExpectRefusals;
using skylagtest::RefusalCase;

// Dimensions of the worked layout example.
constexpr int kEph = 2, kHgt = 2, kLat = 3, kLon = 4;

}  // namespace

TEST(TECAccess, EmptyArrayIsNotSet) {
  auto r = RunInChild([] {
    TEC maps;
    // A default TEC has all four dimensions 0, as the report shows, so even index 0 is refused.
    maps(0, 0, 0, 0) = 1.0L;
  });
  EXPECT_PROCESS(r,
                 "\n"
                 "************************************************************\n"
                 "TEC::ERROR:\n"
                 "\n"
                 "\tOperator:   ()\n"
                 "TEC object is not set:  [    0,    0,    0,    0]\n"
                 "\n"
                 "************************************************************\n"
                 "Exiting program...\n"
                 "\n",
                 "", 1);
}

TEST(TECAccess, RefusedInOrderNotSetEpochHeightLatitudeLongitude) {
  // Static so the lambdas below reach them without captures. maps has valid indices 0..12, 0..0,
  // 0..70 and 0..72, while noLon has no longitudes and so no elements.
  static TEC noLon(13, 1, 71, 0), maps(13, 1, 71, 73, 0.0L);
  // The cases fix the order of the checks: an array with no elements is reported before any index,
  // then epoch, height, latitude and longitude, each only once all the earlier ones are in range.
  const RefusalCase cases[] = {
      {"a zero dimension", [] { noLon(0, 0, 0, 0); }, AccessReport("TEC object is not set:  [   13,    1,   71,    0]")},
      {"not set before indices", [] { noLon(-1, 5, 99, 0); },
       AccessReport("TEC object is not set:  [   13,    1,   71,    0]")},
      {"epoch", [] { maps(13, 0, 0, 0); }, AccessReport("Epoch index not in range:    13 -> [    0,   12]")},
      {"epoch -1", [] { maps(-1, 0, 0, 0); }, AccessReport("Epoch index not in range:    -1 -> [    0,   12]")},
      {"height -1", [] { maps(0, -1, 0, 0); }, AccessReport("Height index not in range:    -1 -> [    0,    0]")},
      {"latitude -1", [] { maps(0, 0, -1, 0); }, AccessReport("Latitude index not in range:    -1 -> [    0,   70]")},
      {"longitude -1", [] { maps(0, 0, 0, -1); }, AccessReport("Longitude index not in range:    -1 -> [    0,   72]")},
      {"longitude", [] { maps(12, 0, 70, 73); }, AccessReport("Longitude index not in range:    73 -> [    0,   72]")},
      {"epoch before height", [] { maps(20, 1, 0, 0); }, AccessReport("Epoch index not in range:    20 -> [    0,   12]")},
      {"height before latitude", [] { maps(0, 1, 71, 0); }, AccessReport("Height index not in range:     1 -> [    0,    0]")},
      {"latitude before longitude", [] { maps(0, 0, 100000, -5); },
       AccessReport("Latitude index not in range: 100000 -> [    0,   70]")},
  };
  ExpectRefusals(std::begin(cases), std::end(cases));
}

TEST(TECLayout, LongitudeFastestThenHeightThenLatitudeEpochSlowest) {
  TEC maps(kEph, kHgt, kLat, kLon);
  const long double* base = &maps(0, 0, 0, 0);
  // Offsets follow ((e*kLat + lat)*kHgt + h)*kLon + lon, so (1,1,0,3) gives ((3+0)*2+1)*4+3 = 31;
  // one height step is 4 places and one latitude step is 8.
  EXPECT_EQ(&maps(1, 1, 0, 3) - base, 31);
  EXPECT_EQ(&maps(0, 1, 0, 0) - base, 4);
  EXPECT_EQ(&maps(0, 0, 1, 0) - base, 8);
  EXPECT_EQ(&maps(1, 1, 2, 3) - base, 47);

  // Walking the axes in that order visits the 48 places one after another.
  long position = 0;
  for (int e = 0; e < kEph; ++e)
    for (int lat = 0; lat < kLat; ++lat)
      for (int h = 0; h < kHgt; ++h)
        for (int lon = 0; lon < kLon; ++lon)
          EXPECT_EQ(&maps(e, h, lat, lon) - base, position++) << e << " " << h << " " << lat << " " << lon;

  // As a matrix, each of the 6 rows is one epoch and latitude, and its 8 columns hold every height
  // and longitude of it.
  EXPECT_EQ(maps.NRow(), kEph * kLat);
  EXPECT_EQ(maps.NCol(), kHgt * kLon);
}

TEST(TECResize, AlwaysDropsTheValues) {
  // The fifth argument fills every element, here with 7.5.
  TEC maps(kEph, kHgt, kLat, kLon, 7.5L);
  for (int e = 0; e < kEph; ++e)
    for (int h = 0; h < kHgt; ++h)
      for (int lat = 0; lat < kLat; ++lat)
        for (int lon = 0; lon < kLon; ++lon) EXPECT_EQ(maps(e, h, lat, lon), 7.5L);

  // Same dimensions: new storage, every value back to 0.
  maps.Resize(kEph, kHgt, kLat, kLon);
  for (int e = 0; e < kEph; ++e)
    for (int h = 0; h < kHgt; ++h)
      for (int lat = 0; lat < kLat; ++lat)
        for (int lon = 0; lon < kLon; ++lon) EXPECT_EQ(maps(e, h, lat, lon), 0.0L);

  // With a new shape and a fill value, all four elements take -3.25.
  maps.Resize(1, 1, 2, 2, -3.25L);
  for (int lat = 0; lat < 2; ++lat)
    for (int lon = 0; lon < 2; ++lon) EXPECT_EQ(maps(0, 0, lat, lon), -3.25L);
  // After the resize only latitudes 0 and 1 exist, so 2 is refused with the new range [0, 1].
  auto r = RunInChild([&maps] { maps(0, 0, 2, 0); });
  EXPECT_PROCESS(r, AccessReport("Latitude index not in range:     2 -> [    0,    1]"), "", 1);

  // All-zero dimensions leave no elements, so any access is then reported as not set.
  maps.Resize(0, 0, 0, 0);
  auto unset = RunInChild([&maps] { maps(0, 0, 0, 0); });
  EXPECT_PROCESS(unset, AccessReport("TEC object is not set:  [    0,    0,    0,    0]"), "", 1);
}

// Arrays of a megabyte and more come from mapped pages where the system
// has them: new arrays come zeroed also after others were filled and freed.
TEST(TECResize, LargeArraysComeBackZeroed) {
  // Three rounds, so later arrays can reuse memory that earlier ones filled with 9999 and freed.
  for (int round = 0; round < 3; ++round) {
    TEC tec, rms;
    // 13*1*71*73 = 67379 elements in each array.
    tec.Resize(13, 1, 71, 73);
    rms.Resize(13, 1, 71, 73);
    for (int e = 0; e < 13; ++e)
      for (int i = 0; i < 71; ++i)
        for (int j = 0; j < 73; ++j) {
          ASSERT_EQ(tec(e, 0, i, j), 0.0L) << "round " << round;
          ASSERT_EQ(rms(e, 0, i, j), 0.0L) << "round " << round;
          // Every element is overwritten, so a later round would see 9999 if its storage came back
          // unzeroed.
          tec(e, 0, i, j) = rms(e, 0, i, j) = 9999;
        }
    tec.Resize(12, 1, 71, 73);  // a new, smaller shape starts afresh too
    // This is the last element of the smaller shape.
    ASSERT_EQ(tec(11, 0, 70, 72), 0.0L);
    tec(11, 0, 70, 72) = 1;
  }
}

TEST(TECConstruct, NeitherCopiedNorAssigned) {
  static_assert(!std::is_copy_constructible_v<TEC>);
  static_assert(!std::is_copy_assignable_v<TEC>);
}

TEST(TECResize, SizesThatCannotBeHeldAreRefused) {
  static TEC maps;
  // 65536*1*32768*1 is 2^31, one more than a 32-bit signed int holds, so the count is refused
  // before any allocation is tried.
  const RefusalCase cases[] = {
      {"negative epochs", [] { TEC t(-1, 1, 2, 3); },
       Report("Constructor:   ()\nTEC dimensions not valid:  [   -1,    1,    2,    3]")},
      {"negative longitudes", [] { maps.Resize(1, 1, 2, -3, 0.0L); },
       Report("Resize:   ()\nTEC dimensions not valid:  [    1,    1,    2,   -3]")},
      {"two negatives", [] { maps.Resize(-2, 1, -2, 1); },
       Report("Resize:   ()\nTEC dimensions not valid:  [   -2,    1,   -2,    1]")},
      {"count beyond 32 bits", [] { maps.Resize(65536, 1, 32768, 1); },
       Report("Resize:   ()\nTEC dimensions not valid:  [65536,    1,32768,    1]")},
      {"count far beyond", [] { TEC t(2147483647, 2147483647, 2147483647, 2147483647, 1.0L); },
       Report("Constructor:   ()\nTEC dimensions not valid:  [2147483647,2147483647,2147483647,2147483647]")},
      {"allocation fails", [] {
         LimitAddressSpace();
         // 2^30 elements pass the count check, but under the limit set just above their allocation
         // fails, which gives the allocation report and not the dimension report.
         maps.Resize(1, 1, 32768, 32768);
       },
       Report("Resize:   ()\nTEC object cannot be allocated:  [    1,    1,32768,32768]")},
  };
  ExpectRefusals(std::begin(cases), std::end(cases));

  // Large factors with a zero among them make no elements, not an overflow.
  auto r = RunInChild([] {
    // 65536*65536 is 2^32, yet the zero longitude makes the count 0: construction succeeds and
    // only the access below is reported.
    TEC t(65536, 65536, 1, 0);
    t(0, 0, 0, 0);
  });
  EXPECT_PROCESS(r, AccessReport("TEC object is not set:  [65536,65536,    1,    0]"), "", 1);
}
