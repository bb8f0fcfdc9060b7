// Reference ellipsoid: semi-major axis and flattening of one of the ellipsoids
// named in elipsoidns, and the quantities derived from them. Uses
// ProgramError for an unknown identifier.
#pragma once

#include <cmath>
#include <limits>

#include "PROGINC/ProgramError.h"

namespace elipsoidns {
enum { GRS80 = 0, WGS84 = 1, PZ90 = 2, BESSEL = 3, SPHERE = 4 };
}

class elipsoid {
 public:
  // Holds no ellipsoid until Set; NaN makes a query before Set show as NaN
  // instead of reading indeterminate values.
  elipsoid() : a(std::numeric_limits<long double>::quiet_NaN()), f(std::numeric_limits<long double>::quiet_NaN()) {}
  elipsoid(const elipsoid& elips) = default;
  elipsoid& operator=(const elipsoid& elips) = default;
  ~elipsoid() = default;

  void Set(int elp) {
    // Each flattening is 1 / denominator formed in double and then held: the
    // values must match those the rest of the system was checked against.
    switch (elp) {
      case elipsoidns::GRS80: Hold(6378137.0, 1.0 / 298.257222101); break;
      case elipsoidns::WGS84: Hold(6378137.0, 1.0 / 298.257223563); break;
      case elipsoidns::PZ90: Hold(6378136.0, 1.0 / 298.257839303); break;
      case elipsoidns::BESSEL: Hold(6377397.155, 1.0 / 299.1528128); break;
      case elipsoidns::SPHERE: Hold(6371000.0, 0.0); break;
      default: ProgramError("SkyLag", "Improper ELLIPSOID setting!");
    }
  }

  // Squared first eccentricity, e^2 = 2f - f^2.
  long double GetESQR() const { return (f + f) - f * f; }

  long double GetA() const { return a; }
  long double GetF() const { return f; }
  // First eccentricity e.
  long double GetE() const { return std::sqrt(GetESQR()); }
  // Semi-minor axis b = a (1 - f).
  long double GetB() const { return a * (1.0L - f); }
  // Second eccentricity e' = sqrt(a^2 - b^2) / b.
  long double GetE2() const { return std::sqrt(GetESQR() / ((1.0L - f) * (1.0L - f))); }
  // Second flattening f' = (a - b) / b.
  long double GetF2() const { return f / (1.0L - f); }

 private:
  void Hold(double semiMajor, double flattening) {
    a = semiMajor;
    f = flattening;
  }

  long double a;
  long double f;
};
