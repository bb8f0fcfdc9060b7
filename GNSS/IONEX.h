// The IONEX file facade: names the file, reads it whole (bias-line count,
// header, maps) into the header and data it is bound to, and hands the delay
// query and the bias lookup on. Uses IONEXHeader, IONEXData (with the units
// and methods of ionexns), the file helpers and the program reports.
#pragma once

#include <fstream>
#include <string>

#include "GNSS/IONEXData.h"
#include "GNSS/IONEXHeader.h"
#include "PROGINC/ProgramError.h"
#include "PROGINC/cfilef.h"

class IONEX {
 public:
  IONEX(IONEXHeader& iheadi, IONEXData& idatai) : sattmp(0), ihead(iheadi), idata(idatai) {}
  // The header and the data are not owned.
  ~IONEX() {}

  IONEX(const IONEX&) = delete;
  IONEX& operator=(const IONEX&) = delete;

  // The name is held whole, however long: a name cut short would open
  // another file.
  void SetFile(const char* file) { ifile = file != nullptr ? file : ""; }

  // Pre-scan of the bias lines on a stream of its own, then the header and
  // all maps from one stream.
  void ReadFile() {
    if (!FileExists(ifile.c_str())) ProgramError("SkyLag", ("IONEX file can not be opened [" + ifile + "]!!!").c_str());
    CheckIFile();
    std::ifstream in(ifile);
    ihead.source = ifile;
    in >> ihead;
    in >> idata;
    in.close();
  }

  long double CalcSkyLag(long double& secd, long double& beta, long double& la, long double& elev, int& Unit,
                         int& Type, int& tecv) {
    return idata.CalcSkyLag(secd, beta, la, elev, Unit, Type, tecv);
  }

  long double GetDCB(unsigned short& sati) { return ihead.GetDCB(sati); }

  // The 16 bits of a signed satellite number, taken as they are.
  long double GetDCB(short& sati) {
    sattmp = static_cast<unsigned short>(sati);
    return ihead.GetDCB(sattmp);
  }

 private:
  std::string ifile;
  unsigned short sattmp;
  IONEXHeader& ihead;
  IONEXData& idata;

  // Counts every "PRN / BIAS / RMS" and "STATION / BIAS / RMS" line up to
  // "END OF HEADER", whatever else it holds; the header's own counts are not
  // used. Stops at the end of input or at a line of more than 254
  // characters, keeping the counts made so far.
  void CheckIFile() {
    std::ifstream in(ifile);
    char line[256];
    int satellites = 0, stations = 0;
    while (in.getline(line, 255)) {
      if (ionexheaderdetail::Holds(line, "END OF HEADER")) break;
      if (ionexheaderdetail::Holds(line, "PRN / BIAS / RMS"))
        ++satellites;
      else if (ionexheaderdetail::Holds(line, "STATION / BIAS / RMS"))
        ++stations;
    }
    ihead.nSat = satellites;
    ihead.nStats = stations;
    in.close();
  }
};
