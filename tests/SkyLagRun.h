// Runs the built skylag in a child process and spells out the texts that the
// end-to-end tests expect: settings header, separators and framed reports.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProcessRun.h"
#include "Reports.h"

namespace skylagrun {

// argv[0] is a fixed "skylag": the program turns verbose mode on for any
// argument whose second character is v, its own name included, so the path
// of the build directory must not take part.
inline skylagtest::ProcessResult SkyLag(const std::vector<std::string>& args,
                                     const std::string& workDir = SKYLAG_TEST_DATA,
                                     const std::string& argv0 = "skylag") {
  return skylagtest::RunProgram(SKYLAG_BINARY, args, {workDir, argv0, {}});
}

// A folder of this process's own for the files of one test, removed with it.
struct ScratchDir {
  std::filesystem::path dir;
  explicit ScratchDir(const std::string& purpose)
      : dir(std::filesystem::temp_directory_path() / ("skylag-" + purpose + "-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(dir);
  }
  ~ScratchDir() { std::filesystem::remove_all(dir); }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir / name, std::ios::binary) << text;
  }
};

inline std::string Error(const std::string& message) { return skylagtest::ProgramErrorReport("SkyLag", message); }

inline std::string Warning(const std::string& message) {
  return skylagtest::ProgramWarningReport("SkyLag", message);
}

// The report of an epoch class (ymdhms, mjd, GPSws) on standard output.
inline std::string ClassError(const std::string& cls, const std::string& message) {
  return skylagtest::ClassReport(cls, message);
}

inline std::string Echo(const std::string& text) { return "SkyLagc::GetFiles():         " + text + "!\n"; }

// The lines of the settings header as the default run writes them, to be
// changed field by field.
struct Settings {
  std::string file;
  bool ionex = false;
  std::string model = "Klobuchar GIM file [PROGRAM DEFINED]";
  std::string position = "fi:           46   la:           15  [DEFAULT VALUES]";
  std::string satellite = "el:           90   az:            0  [DEFAULT VALUES]";
  std::string reference = " 2017-01-01 00:00:00.0";
  std::string start = " 2017-01-01 00:00:00.0  [DEFAULT VALUES]";
  std::string end = " 2017-01-01 00:00:00.0  [DEFAULT VALUES]";
  std::string fixedTime;  // the line is written only with -t
  std::string delays = "0";
  std::string verbose = "NO";
};

inline std::string Separator(bool ionex) {
  return std::string("#--------------------------------------------") + (ionex ? "------------" : "") + "\n";
}

inline std::string Header(const Settings& s) {
  std::string h;
  h += "#PROGRAM: SkyLag\n";
  h += "#         Calculation of GNSS observation delay due to ionosphere\n";
  h += "#\n";
  h += "#DATA:\n";
  h += "#Input file:          " + s.file + "\n";
  h += "#Ionosphere model:    " + s.model + "\n";
  h += "#Geodetic position:   " + s.position + "\n";
  h += "#Satellite position:  " + s.satellite + "\n";
  h += "#Reference date:     " + s.reference + "\n";
  h += "#Start date:         " + s.start + "\n";
  h += "#End date:           " + s.end + "\n";
  if (!s.fixedTime.empty()) h += "#Fixed time of delay: " + s.fixedTime + " s\n";
  h += "#Number of delays:    " + s.delays + "\n";
  h += "#Verbose mode:        " + s.verbose + "\n";
  h += std::string("# Time [YDEC]       Time [MJD]    SKY LAG [m]") + (s.ionex ? "     SIG [m]" : "") + "\n";
  return h;
}

// Header, the rows, and both separators.
inline std::string Table(const Settings& s, const std::string& rows) {
  return Header(s) + Separator(s.ionex) + rows + Separator(s.ionex);
}

}  // namespace skylagrun
