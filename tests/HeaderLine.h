// A header line of the RINEX and IONEX formats, as the test fixtures write
// them: the record's text in columns 0 to 59, its label from column 60.
#pragma once

#include <string>

namespace skylagtest {

inline std::string Rec(std::string text, const std::string& label) {
  text.resize(60, ' ');
  return text + label + "\n";
}

}  // namespace skylagtest
