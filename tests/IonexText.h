// IONEX texts built by the tests, and reading them as a caller does: from a
// stream into the header and the maps, or from a file through the IONEX
// facade, which also counts the bias lines. Uses the IONEX facade and the
// header-line helper.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "GNSS/IONEX.h"
#include "HeaderLine.h"

namespace skylagtest {

inline std::string Fields(const char* format, double a, double b, double c) {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

// Header, TEC maps and RMS maps, every value from a formula of the map and
// of the row and column in file order; the height blocks of a map follow one
// another, their rows counted on (row r of height h is r + h * Rows()).
struct IonexText {
  int nMaps = 3;
  int interval = 7200;
  int firstSecond = 0;
  double lat1 = 10, lat2 = -10, dlat = -10;
  double lon1 = -180, lon2 = 180, dlon = 120;
  double hgt1 = 450, hgt2 = 450, dhgt = 0;
  int exponent = -1;
  // Counts the maps hold where the header's numbers are not whole steps
  // (-1: the header's numbers rounded).
  int rows = -1, columns = -1, heights = -1;
  bool withRms = true;
  int perLine = 16;
  // Lines between "START OF AUX DATA" and "END OF HEADER".
  std::string biases;
  std::function<int(int, int, int)> tec = [](int m, int r, int c) { return 100 * (m + 1) + 10 * r + c; };
  std::function<int(int, int, int)> rms = [](int m, int r, int c) { return 10 * (m + 1) + r + c; };

  int Rows() const { return rows >= 0 ? rows : static_cast<int>(std::lround((lat2 - lat1) / dlat)) + 1; }
  int Columns() const { return columns >= 0 ? columns : static_cast<int>(std::lround((lon2 - lon1) / dlon)) + 1; }
  int Heights() const { return heights >= 0 ? heights : 1; }

  std::string Header() const {
    return Rec("     1.0            IONOSPHERE MAPS     GPS", "IONEX VERSION / TYPE") +
           Rec(std::to_string(interval), "INTERVAL") + Rec(std::to_string(nMaps), "# OF MAPS IN FILE") +
           Rec("  6371.0", "BASE RADIUS") + Rec(Fields("  %6g%6g%6g", hgt1, hgt2, dhgt), "HGT1 / HGT2 / DHGT") +
           Rec(Fields("  %6g%6g%6g", lat1, lat2, dlat), "LAT1 / LAT2 / DLAT") +
           Rec(Fields("  %6g%6g%6g", lon1, lon2, dlon), "LON1 / LON2 / DLON") +
           Rec(std::to_string(exponent), "EXPONENT") + Rec("DIFFERENTIAL CODE BIASES", "START OF AUX DATA") + biases +
           Rec("", "END OF HEADER");
  }

  std::string MapSet(const char* kind, const std::function<int(int, int, int)>& value) const {
    std::string out;
    for (int m = 0; m < nMaps; ++m) {
      out += Rec("     " + std::to_string(m + 1), (std::string("START OF ") + kind + " MAP").c_str());
      const int second = firstSecond + m * interval;
      char epoch[64];
      std::snprintf(epoch, sizeof epoch, "%6d%6d%6d%6d%6d%6d", 2019, 4, 5 + second / 86400, second % 86400 / 3600,
                    second % 3600 / 60, 0);
      out += Rec(epoch, "EPOCH OF CURRENT MAP");
      for (int r = 0; r < Rows() * Heights(); ++r) {
        out += Rec(Fields("  %6.1f%6.1f%6.1f", lat1 + r % Rows() * dlat, lon1, lon2) + "   0.0 450.0",
                   "LAT/LON1/LON2/DLON/H");
        for (int c = 0; c < Columns(); ++c) {
          char field[16];
          std::snprintf(field, sizeof field, "%5d", value(m, r, c));
          out += field;
          if (c % perLine == perLine - 1 || c == Columns() - 1) out += "\n";
        }
      }
      out += Rec("     " + std::to_string(m + 1), (std::string("END OF ") + kind + " MAP").c_str());
    }
    return out;
  }

  std::string Maps() const { return MapSet("TEC", tec) + (withRms ? MapSet("RMS", rms) : ""); }
  std::string Text() const { return Header() + Maps(); }
};

// Line edits of a text, at the first line that holds `label`.
inline size_t LineStart(const std::string& text, const std::string& label) {
  const size_t at = text.find(label);
  return at == std::string::npos ? at : text.rfind('\n', at) + 1;  // npos + 1 is 0: the first line
}

inline std::string InsertBefore(std::string text, const std::string& label, const std::string& lines) {
  return text.insert(LineStart(text, label), lines);
}

inline std::string InsertAfter(std::string text, const std::string& label, const std::string& lines) {
  return text.insert(text.find('\n', text.find(label)) + 1, lines);
}

// The line that begins at `start` replaced by `lines`.
inline void ReplaceLineAt(std::string& text, size_t start, const std::string& lines) {
  text.replace(start, text.find('\n', start) + 1 - start, lines);
}

inline std::string ReplaceLine(std::string text, const std::string& label, const std::string& lines) {
  ReplaceLineAt(text, LineStart(text, label), lines);
  return text;
}

// Header and maps from one stream, as the facade reads them, but without its
// count of the bias lines: no satellite line is read.
inline void Load(IONEXHeader& hd, IONEXData& data, const std::string& text) {
  std::istringstream in(text);
  in >> hd;
  in >> data;
}

inline long double Delay(IONEXData& data, long double secd, long double beta, long double la, long double elev = 90,
                         int unit = ionexns::TEC, int type = ionexns::PROC2, int tecv = 0) {
  return data.CalcSkyLag(secd, beta, la, elev, unit, type, tecv);
}

// A text written to a file named `name` in a folder of its own, removed with
// the object: the facade reads files only, and its reports name them.
class TextFile {
 public:
  explicit TextFile(const std::string& text, const std::string& name = "maps0950.19i") {
    std::string folder = "/tmp/skylag-ionex-text-XXXXXX";
    if (mkdtemp(folder.data()) != nullptr) dir = folder;
    path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
  }
  ~TextFile() {
    std::remove(path.c_str());
    rmdir(dir.c_str());
  }
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  const std::string& Path() const { return path; }

 private:
  std::string dir, path;
};

// The facade bound to its header and maps, the file read.
struct Ionex {
  IONEXHeader header;
  IONEXData data{header};
  IONEX ionex{header, data};
  explicit Ionex(const std::string& file) {
    ionex.SetFile(file.c_str());
    ionex.ReadFile();
  }
  long double Delay(long double secd, long double beta, long double la, int type = ionexns::PROC2, int tecv = 0) {
    long double elev = 90;
    int unit = ionexns::TEC;
    return ionex.CalcSkyLag(secd, beta, la, elev, unit, type, tecv);
  }
  long double Bias(unsigned short sat) { return ionex.GetDCB(sat); }
};

}  // namespace skylagtest
