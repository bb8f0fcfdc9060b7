// The inputs the benchmarks write for themselves: a full-day IONEX file in
// the layout of the IGS files (13 TEC and 13 RMS maps of 71 x 73 nodes, rows
// of 16 numbers a line, a bias block of 32 satellites and 300 stations, about
// 0.9 MB) and a RINEX 2 navigation file with Klobuchar coefficients.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

namespace benchfiles {

std::string Label(std::string text, const char* label) {
  text.resize(60, ' ');
  return text + label + "\n";
}

// Plausible vertical TEC in 0.1 TECU: a daytime bulge over the low
// latitudes that moves west with the sun, and 9999 (no value) in a small
// patch near the south pole, as real maps sometimes have.
int TecValue(double lat, double lon, int sod, bool rms) {
  const double pi = 3.141592653589793;
  const double lt = sod / 3600.0 + lon / 15.0;
  const double day = 0.5 * (1 + std::cos(2 * pi * (lt - 14) / 24));
  const double band = std::exp(-std::pow((lat - 5) / 30, 2));
  const int tec = static_cast<int>(std::lround(10 * (2 + 6 * std::cos(lat * pi / 180) + 42 * band * day * day)));
  if (lat < -85 && lon > 100 && lon < 120) return 9999;
  return rms ? 8 + tec / 12 : tec;
}

void AppendMaps(std::string& f, bool rms) {
  char buf[128];
  for (int map = 0; map < 13; ++map) {
    const int sod = map * 7200;
    std::snprintf(buf, sizeof buf, "%6d", map + 1);
    f += Label(buf, rms ? "START OF RMS MAP" : "START OF TEC MAP");
    std::snprintf(buf, sizeof buf, "%6d%6d%6d%6d%6d%6d", 2025, 1, map == 12 ? 2 : 1, map == 12 ? 0 : sod / 3600, 0, 0);
    f += Label(buf, "EPOCH OF CURRENT MAP");
    for (int row = 0; row < 71; ++row) {
      const double lat = 87.5 - 2.5 * row;
      std::snprintf(buf, sizeof buf, "  %6.1f%6.1f%6.1f%6.1f%6.1f", lat, -180.0, 180.0, 5.0, 450.0);
      f += Label(buf, "LAT/LON1/LON2/DLON/H");
      for (int column = 0; column < 73; ++column) {
        std::snprintf(buf, sizeof buf, "%5d", TecValue(lat, -180.0 + 5 * column, sod, rms));
        f += buf;
        if (column % 16 == 15 || column == 72) f += "\n";
      }
    }
    std::snprintf(buf, sizeof buf, "%6d", map + 1);
    f += Label(buf, rms ? "END OF RMS MAP" : "END OF TEC MAP");
  }
}

// About 0.9 MB, as a combined IGS file of a day: description, the grid, a
// bias block of 32 satellites and 300 stations, then the maps.
std::string FullDayIonex() {
  std::string f;
  f += Label("     1.0            IONOSPHERE MAPS     MIX", "IONEX VERSION / TYPE");
  f += Label("Speed_bench         SkyLag              01/01/25 2312UT", "PGM / RUN BY / DATE");
  for (int i = 0; i < 10; ++i) f += Label("Global ionosphere maps written for the benchmark", "DESCRIPTION");
  f += Label("  2025     1     1     0     0     0", "EPOCH OF FIRST MAP");
  f += Label("  2025     1     2     0     0     0", "EPOCH OF LAST MAP");
  f += Label("  7200", "INTERVAL");
  f += Label("    13", "# OF MAPS IN FILE");
  f += Label("  COSZ", "MAPPING FUNCTION");
  f += Label("     0.0", "ELEVATION CUTOFF");
  f += Label("Combined TEC calculated as weighted mean of input TEC values", "OBSERVABLES USED");
  f += Label("   300", "# OF STATIONS");
  f += Label("    32", "# OF SATELLITES");
  f += Label("  6371.0", "BASE RADIUS");
  f += Label("     2", "MAP DIMENSION");
  f += Label("   450.0 450.0   0.0", "HGT1 / HGT2 / DHGT");
  f += Label("    87.5 -87.5  -2.5", "LAT1 / LAT2 / DLAT");
  f += Label("  -180.0 180.0   5.0", "LON1 / LON2 / DLON");
  f += Label("    -1", "EXPONENT");
  f += Label("TEC values in  0.1 TECUs; 9999 if no value available", "COMMENT");
  f += Label("DIFFERENTIAL CODE BIASES", "START OF AUX DATA");
  char buf[128];
  for (int prn = 1; prn <= 32; ++prn) {
    std::snprintf(buf, sizeof buf, "   G%02d %9.3f %9.3f", prn, 0.37 * prn - 6.1, 0.011 * (prn % 9 + 1));
    f += Label(buf, "PRN / BIAS / RMS");
  }
  for (int station = 0; station < 300; ++station) {
    std::snprintf(buf, sizeof buf, "   G  S%03d %05dM%03d      %10.3f%10.3f", station, 10000 + 37 * station,
                  station % 7, 0.05 * station - 7.5, 0.01 * (station % 50 + 1));
    f += Label(buf, "STATION / BIAS / RMS");
  }
  f += Label("DIFFERENTIAL CODE BIASES", "END OF AUX DATA");
  f += Label("", "END OF HEADER");
  AppendMaps(f, false);
  AppendMaps(f, true);
  f += Label("", "END OF FILE");
  return f;
}

// A RINEX 2 navigation file: its header with the Klobuchar coefficients and
// a few ephemeris records, which the reader does not reach.
std::string NavigationFile() {
  std::string f;
  f += Label("     2.11           N: GPS NAV DATA", "RINEX VERSION / TYPE");
  f += Label("Speed_bench         SkyLag              20250101 000000 UTC", "PGM / RUN BY / DATE");
  f += Label("    0.1118D-07  0.2235D-07 -0.5960D-07 -0.1192D-06", "ION ALPHA");
  f += Label("    0.1167D+06  0.1802D+06 -0.1311D+06 -0.4588D+06", "ION BETA");
  f += Label("    0.931322574615D-09 0.177635683940D-14   405504     2347", "DELTA-UTC: A0,A1,T,W");
  f += Label("    18", "LEAP SECONDS");
  f += Label("", "END OF HEADER");
  for (int prn = 1; prn <= 32; ++prn) {
    char line[96];
    std::snprintf(line, sizeof line, "%2d 25  1  1  0  0  0.0 0.123456789012D-03 0.227373675443D-11 0.000000000000D+00\n",
                  prn);
    f += line;
    for (int k = 0; k < 7; ++k) f += "    0.123000000000D+02 0.456000000000D+02 0.789000000000D-08 0.101112131415D+01\n";
  }
  return f;
}

}  // namespace benchfiles
