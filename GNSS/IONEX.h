// The IONEX file facade: names the file, reads it whole (bias-line count,
// header, maps) into the header and data it is bound to, and hands the delay
// query and the bias lookup on. Uses IONEXHeader, IONEXData (with the units
// and methods of ionexns), the replaying stream buffer, the file helpers and
// the program reports.
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <istream>
#include <string>
#include <system_error>

#include "GNSS/IONEXData.h"
#include "GNSS/IONEXHeader.h"
#include "PROGINC/ProgramError.h"
#include "PROGINC/ReplayBuffer.h"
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
  // all maps from one stream. Anything but a regular file (a named FIFO, a
  // pipe, /dev/stdin fed by one, a device) may not give its characters a
  // second time: it is opened once, and not before, to see that it is there.
  void ReadFile() {
    if (!InputExists(ifile)) CanNotBeOpened();
    ihead.source = ifile;
    std::error_code ec;
    if (std::filesystem::is_regular_file(ifile, ec))
      ReadTwice();
    else
      ReadOnce();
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

  // Far more than any header: the pre-scan of an input that is read once
  // keeps all it reads, and one that never meets "END OF HEADER" (`yes |`)
  // would otherwise take memory until the system refuses it.
  static constexpr std::size_t kOnceReadLimit = std::size_t{1} << 26;

  // Each pass opens the file at its start.
  void ReadTwice() {
    std::ifstream scan(ifile);
    CheckIFile(scan);
    scan.close();
    std::ifstream in(ifile);
    in >> ihead;
    in >> idata;
    in.close();
  }

  // What the pre-scan reads is kept, and the header and the maps read it
  // again, then read on from the file: the characters that a second opening
  // would give. Through the replay the file cannot seek, as no pipe can: the
  // maps read ahead to check a large grid against what follows the header.
  void ReadOnce() {
    std::ifstream file(ifile);
    if (!file) CanNotBeOpened();
    ReplayBuffer replay(*file.rdbuf(), kOnceReadLimit);
    std::istream scan(&replay);
    CheckIFile(scan);
    if (replay.Overrun())
      ProgramError("SkyLag", ("IONEX header" + ihead.Of() +
                              " is incomplete: no line that holds \"END OF HEADER\" ends within the first " +
                              std::to_string(kOnceReadLimit) +
                              " characters, the most that is kept of a file that can be read only once!!!")
                                 .c_str());
    replay.Replay();
    std::istream in(&replay);
    in >> ihead;
    in >> idata;
    file.close();
  }

  [[noreturn]] void CanNotBeOpened() const {
    ProgramError("SkyLag", ("IONEX file can not be opened [" + ifile + "]!!!").c_str());
  }

  // Counts every "PRN / BIAS / RMS" and "STATION / BIAS / RMS" line up to
  // "END OF HEADER", whatever else it holds; the header's own counts are not
  // used. Stops at the end of input or at a line of more than 254
  // characters, keeping the counts made so far.
  void CheckIFile(std::istream& in) {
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
  }
};
