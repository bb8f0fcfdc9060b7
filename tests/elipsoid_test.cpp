/*
 * Tests the ellipsoid holder: Set chooses a semi-major axis and flattening by identifier, and the
 * getters derive the squared eccentricity, semi-minor axis, eccentricities and second flattening
 * from them. Stored values are compared exactly and computed ones within a tolerance. Before any
 * Set the values are NaN. An unknown identifier ends the process with a SkyLag error report, which
 * is run in a child process.
 */
#include "GNSS/elipsoid.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ProcessRun.h"

using skylagtest::RunInChild;

struct EllipsoidCase { int id; long double a; double fAsHeld; };
TEST(elipsoidSet, AxisAndFlatteningAsDoubles) {
  // The flattenings are the double quotients, widened: bit for bit.
  const EllipsoidCase cases[] = {
      {elipsoidns::GRS80, 6378137, 0.003352810681182319},
      {elipsoidns::WGS84, 6378137, 0.0033528106647474805},
      {elipsoidns::PZ90, 6378136, 0.0033528037430194764},
      {elipsoidns::BESSEL, static_cast<long double>(6377397.155), 0.003342773182174806},
      {elipsoidns::SPHERE, 6371000, 0},
  };
  elipsoid e;
  for (const auto& c : cases) {
    e.Set(c.id);
    EXPECT_EQ(e.GetA(), c.a) << "ellipsoid " << c.id;
    EXPECT_EQ(e.GetF(), static_cast<long double>(c.fAsHeld)) << "ellipsoid " << c.id;
    // The expected 2f - f² is formed in long double with the same grouping, so the comparison can
    // be exact.
    EXPECT_EQ(e.GetESQR(), (e.GetF() + e.GetF()) - e.GetF() * e.GetF()) << "ellipsoid " << c.id;
  }
  // The BESSEL axis is the double nearest to its decimal text, not the long double.
  EXPECT_NE(static_cast<long double>(6377397.155), 6377397.155L);
}

TEST(elipsoidGetESQR, GRS80AndSphere) {
  elipsoid e;
  e.Set(elipsoidns::GRS80);
  // Written with 15 significant digits: within half a unit of the last one.
  EXPECT_NEAR(static_cast<double>(e.GetESQR()), 0.00669438002290079, 5e-18);
  e.Set(elipsoidns::SPHERE);
  EXPECT_EQ(e.GetESQR(), 0.0L);
  EXPECT_EQ(e.GetA(), 6371000.0L);
}

TEST(elipsoid, DerivedQuantitiesOfGRS80) {
  elipsoid e;
  e.Set(elipsoidns::GRS80);
  EXPECT_NEAR(static_cast<double>(e.GetB()), 6356752.314140, 1e-6);
  EXPECT_NEAR(static_cast<double>(e.GetE()), 0.0818191910428, 1e-13);
  EXPECT_NEAR(static_cast<double>(e.GetE2() * e.GetE2()), 0.00673949677548, 1e-14);
  // The second flattening is (a - b) / b, checked against the same quotient of the getters.
  EXPECT_NEAR(static_cast<double>(e.GetF2()), static_cast<double>((e.GetA() - e.GetB()) / e.GetB()), 1e-15);
}

TEST(elipsoid, SetAgainReplacesBothValuesAndCopiesKeepThem) {
  elipsoid e;
  e.Set(elipsoidns::BESSEL);
  e.Set(elipsoidns::WGS84);
  elipsoid copy(e);
  elipsoid assigned;
  assigned = e;
  for (const elipsoid* x : {&e, &copy, &assigned}) {
    EXPECT_EQ(x->GetA(), 6378137.0L);
    // The flattening is 1/298.257223563 worked out in double and widened, for the original, the
    // copy and the assigned object alike.
    EXPECT_EQ(x->GetF(), static_cast<long double>(1.0 / 298.257223563));
  }
}

TEST(elipsoid, QueryBeforeSetGivesNaN) {
  elipsoid e;
  EXPECT_TRUE(std::isnan(e.GetESQR()));
  EXPECT_TRUE(std::isnan(e.GetA()));
}

TEST(elipsoidSet, UnknownIdentifierEndsTheProgram) {
  const std::string report = "\n**** SkyLag: Error -> Improper ELLIPSOID setting! ****\n     Exiting SkyLag ... \n\n";
  // Each of 5, -1 and 100 is refused: the child must not print "went on", and it exits with 1.
  for (int id : {5, -1, 100}) {
    auto r = RunInChild([id] {
      elipsoid e;
      e.Set(id);
      std::cout << "went on";
    });
    EXPECT_PROCESS(r, "", report, 1);
  }
}
