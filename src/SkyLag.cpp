// SkyLag: ionospheric delay of a GNSS signal for one receiver position and one
// satellite direction, from IONEX maps or broadcast Klobuchar coefficients.
// The program is this one translation unit; the work is done by SkyLagc.
#include "src/SkyLagc.h"

int main(int argc, const char** argv) {
  // The IONEX objects are built on either road; the Klobuchar road leaves
  // them as constructed. Every error ends the process where it is found.
  IONEXHeader ihead;
  IONEXData idata(ihead);
  IONEX ion(ihead, idata);
  SkyLagc SkyL(ihead, idata, ion);

  SkyL.GetFiles(argc, argv);
  SkyL.ReadFile();
  SkyL.PrintSet();
  SkyL.PrintObs();
  return 0;
}
