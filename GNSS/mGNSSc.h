// GNSS signal constants of GPS, GLONASS and Galileo, and the per-slot GLONASS
// frequency and wavelength tables. Uses the matrix container for the tables.
#pragma once

// The standard streams are set up before the tables, whose range report
// writes to standard output.
#include <iostream>

#include "matrix/matrix.h"

// Values with up to 17 significant digits are doubles widened to long double
// (that is how they were derived); the 19 to 21 digit wavelengths are long
// double literals. Both kinds must stay exactly as written.

namespace GPSc {
inline constexpr long double c = 299792458.0;
inline constexpr long double freq0 = 10230000.0;
inline constexpr long double freq1 = 1575420000.0;  // 154 freq0
inline constexpr long double freq2 = 1227600000.0;  // 120 freq0
inline constexpr long double freq5 = 1176450000.0;  // 115 freq0
inline constexpr long double lamb0 = 29.30522561094819;  // c / freq0 in double
inline constexpr long double lamb1 = 0.19029367279836488099L;
inline constexpr long double lamb2 = 0.24421021342456826394L;
inline constexpr long double lamb5 = 0.25482804879085384063L;
inline constexpr long double lamWL = 0.86191840032200563735L;
inline constexpr long double lamNL = 0.106953378142146684935L;
inline constexpr long double LCion1 = 2.54572778016316;
inline constexpr long double LCion2 = 1.5457277801631601;
inline constexpr long double LCwl1 = 4.529411764705882;
inline constexpr long double LCwl2 = 3.5294117647058822;
inline constexpr long double LCnl1 = 0.5620437956204379;
inline constexpr long double LCnl2 = 0.43795620437956206;
inline constexpr long double alpha = 1.6469444444444448;  // f1_f2 squared in double
inline constexpr long double f1_f2 = 1.2833333333333334;
}  // namespace GPSc

namespace GLONASSc {
inline constexpr long double c = 299792458.0;
inline constexpr long double freq0 = 178000000.0;
inline constexpr long double freq10 = 1602000000.0;
inline constexpr long double freq20 = 1246000000.0;
inline constexpr long double freq3 = 1202025000.0;
inline constexpr long double dfreq10 = 562500.0;
inline constexpr long double dfreq20 = 437500.0;
inline constexpr long double lamb10 = 0.18713636579275905118L;
inline constexpr long double lamb20 = 0.24060389887640449438L;
inline constexpr long double lamb3 = 0.24940617541232503483L;

// Row = slot number (0 to 31). Built zero-filled before main in this order
// and released at exit in reverse; only SetFrequency fills a row.
inline matrix<long double> freq(32, 2, 0.0L);    // first and second band, Hz
inline matrix<long double> lamb(32, 2, 0.0L);    // wavelengths, m
inline matrix<long double> lambWL(32, 1, 0.0L);  // wide lane, m
inline matrix<long double> lambNL(32, 1, 0.0L);  // narrow lane, m
inline matrix<long double> alphaG(32, 2, 0.0L);  // (GPS L1 / band frequency)^2

inline constexpr long double LCion1 = 2.53125;  // 81/32
inline constexpr long double LCion2 = 1.53125;  // 49/32
inline constexpr long double LCwl1 = 4.5;
inline constexpr long double LCwl2 = 3.5;
inline constexpr long double LCnl1 = 0.5625;
inline constexpr long double LCnl2 = 0.4375;
inline constexpr long double alpha = 1.653061224489796;  // 81/49 in double
inline constexpr long double f1_f2 = 1.2857142857142858;

// Fills slot `prn` for frequency channel `k`. Each value is read back from
// its table, so a slot outside 0 to 31 meets the matrix range report.
inline void SetFrequency(long double k, short prn) {
  freq(prn, 0) = freq10 + k * dfreq10;
  freq(prn, 1) = freq20 + k * dfreq20;
  for (long j = 0; j < 2; ++j) lamb(prn, j) = c / freq(prn, j);
  lambWL(prn) = lamb(prn, 0) * lamb(prn, 1) / (lamb(prn, 1) - lamb(prn, 0));
  lambNL(prn) = lamb(prn, 0) * lamb(prn, 1) / (lamb(prn, 1) + lamb(prn, 0));
  for (long j = 0; j < 2; ++j) {
    const long double q = GPSc::freq1 / freq(prn, j);
    alphaG(prn, j) = q * q;
  }
}
}  // namespace GLONASSc

namespace GALILEOc {
inline constexpr long double c = 299792458.0;
inline constexpr long double freq0 = 10230000.0;
inline constexpr long double freq1 = 1575420000.0;  // E1, 154 freq0
inline constexpr long double freq2 = 1207140000.0;  // E5b, 118 freq0
inline constexpr long double freq5 = 1176450000.0;  // E5a, 115 freq0
inline constexpr long double freq8 = 1191795000.0;  // E5, 116.5 freq0
inline constexpr long double lamb0 = 29.30522561094819;  // c / freq0 in double
inline constexpr long double lamb1 = 0.19029367279836488099L;
inline constexpr long double lamb2 = 0.24834936958430670909L;
inline constexpr long double lamb5 = 0.25482804879085384063L;
inline constexpr long double lamb8 = 0.25154700095234499289L;
inline constexpr long double lamWL = 0.8140340447485608797L;
inline constexpr long double lamNL = 0.107739800040250704675L;
inline constexpr long double LCion1 = 2.421977124183006;
inline constexpr long double LCion2 = 1.4219771241830066;
inline constexpr long double LCwl1 = 4.277777777777778;
inline constexpr long double LCwl2 = 3.2777777777777777;
inline constexpr long double LCnl1 = 0.5661764705882353;
inline constexpr long double LCnl2 = 0.4338235294117647;
inline constexpr long double alpha = 1.7032461936225225;  // f1_f2 squared in double
inline constexpr long double f1_f2 = 1.305084745762712;
}  // namespace GALILEOc
