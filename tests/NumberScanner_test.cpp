// The number scanner against the stream's getline and extractors: what each
// accepts and refuses, the values, and what is left unread.
#include "PROGINC/NumberScanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "SameValue.h"

using numberscanner::NumberScanner;
using numberscanner::Scan;
using skylagtest::SameValue;

namespace {

// What the stream's extractor and the scanner leave unread, with the
// stream's eofbit: the scanner hands its read-ahead back first.
std::string Rest(std::istream& in) {
  std::string rest(std::istreambuf_iterator<char>(in), {});
  return rest;
}

}  // namespace

// The scanner against the stream extractor, token by token.

TEST(NumberScanner, NumbersAcceptedAndRefusedAsTheExtractorDoes) {
  // The tokens mix partial forms, lone signs and points, bare exponent markers, magnitudes beyond
  // long double's range, white space only, and text that is not ASCII. Each case demands only that
  // the scanner agrees with the extractor on acceptance, value, eofbit and what is left unread.
  const char* tokens[] = {
      "51", "-5", "+5", "0", "-0", "007", "1.5", ".5", "5.", ".", "-", "+", "+-1", "1e5", "1E5", "1e", "1e+", "1e-",
      "1.5e3", "1e+3", "1e-3", "e5", ".e5", "0x1A", "1.2.3", "12abc", "1e5000", "-1e5000", "1e-5000", "1e-4950",
      "123456789012345678901234567890", "0.000000000000000000000000000001234", "1.18973149535723176502e+4932",
      "1.18973149535723176508e+4932", "9999", "99999999999999999999", "18446744073709551616", "inf", "nan",
      "\t\n\r\v\f 42", "", "   ", "1,5", "1-2", "0.1", "3.14159265358979323846264338327950288", "1e27", "1e28",
      "1e-27", "1e-28", "123456789.0123456789", "1.5e3x", "00000000000000000000000000001", "2.5E-3 ", "7\n",
      "\xd9\xa3", "1e+-3", "+.5e-2", "5..", "-0.0e0",
  };
  for (const char* t : tokens) {
    // Each token is tried alone and then with more text after it. Reaching the end inside the
    // token and stopping before a following word are both checked.
    for (const std::string& text : {std::string(t), std::string(t) + " 17 tail"}) {
      std::istringstream reference(text), scanned(text);
      // Both start at the same value. Values are compared only when both accept, so what a refusal
      // leaves behind does not matter.
      long double expected = -7, value = -7;
      reference >> expected;
      NumberScanner in(scanned, 1);
      const Scan scan = in.Number(value);
      // Finish comes before the stream's state or position is examined. The stream then shows only
      // what the scanner consumed.
      in.Finish();
      // Stops at the first disagreement on acceptance, because the value and remainder checks
      // after it would compare unrelated things.
      ASSERT_EQ(scan == Scan::Ok, !reference.fail()) << "[" << text << "]";
      if (scan != Scan::Ok) continue;
      EXPECT_TRUE(SameValue(value, expected)) << "[" << text << "] " << value << " " << expected;
      // The eof comparison has to come before the clear calls below, which erase that flag.
      EXPECT_EQ(scanned.eof(), reference.eof()) << "[" << text << "]";
      reference.clear();
      scanned.clear();
      EXPECT_EQ(Rest(scanned), Rest(reference)) << "[" << text << "]";
    }
  }
}

// Works like the token test above, but for integers of type T. Every token is followed by " 9", so
// the extractor always has a remainder to leave, and both remainders must match.
template <class T>
void CompareIntegers(const char* const* tokens, size_t n) {
  for (size_t k = 0; k < n; ++k) {
    const std::string text = std::string(tokens[k]) + " 9";
    std::istringstream reference(text), scanned(text);
    T expected = 7, value = 7;
    reference >> expected;
    NumberScanner in(scanned, 1);
    const Scan scan = in.Integer(value);
    in.Finish();
    ASSERT_EQ(scan == Scan::Ok, !reference.fail()) << "[" << text << "]";
    if (scan != Scan::Ok) continue;
    EXPECT_EQ(value, expected) << "[" << text << "]";
    reference.clear();
    EXPECT_EQ(Rest(scanned), Rest(reference)) << "[" << text << "]";
  }
}

TEST(NumberScanner, IntegersAcceptedAndRefusedAsTheExtractorDoes) {
  // The tokens sit on and one past the limits of int, unsigned short and long long, and include
  // forms the extractor reads only in part, such as "12.5", "0x10" and "1e3".
  const char* tokens[] = {"0",           "+0",          "-0",          "00012",       "12.5",
                          "-",           "+",           "x1",          "2147483647",  "2147483648",
                          "-2147483648", "-2147483649", "65535",       "65536",       "-1",
                          "-65535",      "-65536",      "0x10",        "1e3",         "9223372036854775807",
                          "9223372036854775808",        "-9223372036854775808",       "-9223372036854775809",
                          "99999999999999999999999"};
  const size_t n = sizeof tokens / sizeof tokens[0];
  // The same tokens are run for three types, so a token such as "65536" is tested where it fits
  // and where it does not.
  CompareIntegers<int>(tokens, n);
  CompareIntegers<unsigned short>(tokens, n);
  CompareIntegers<long long>(tokens, n);
}

// Random tokens between random white space, with lines read in between, in
// more text than one buffer holds, against getline and the extractors.
TEST(NumberScanner, LongRandomTextReadAlikeOperationByOperation) {
  // The fixed seed makes the text and the sequence of operations the same on every run.
  std::mt19937 random(20191205);
  const char* spaces[] = {" ", "  ", "    ", "\n", "\t", "\r\n", " \n "};
  // Cases 5 to 7 fall to the default, so plain four-digit numbers come up 3 times in 8. Case 3
  // makes runs of up to 30 sevens, beyond long long.
  auto token = [&]() -> std::string {
    switch (random() % 8) {
      case 0: return std::to_string(static_cast<int>(random() % 200001) - 100000);
      case 1: return std::to_string(random() % 1000) + "." + std::to_string(random() % 1000);
      case 2: return std::to_string(random() % 100) + "e" + std::to_string(static_cast<int>(random() % 61) - 30);
      case 3: return std::string(random() % 30 + 1, '7');
      case 4: return "-." + std::to_string(random() % 10000);
      default: return std::to_string(random() % 10000);
    }
  };
  std::string text;
  size_t lineStart = 0;
  while (text.size() < 300000) {
    text += token();
    // A newline is forced once a line passes 80 characters. The longest line is 80 + 4 spaces + a
    // 30-digit token = 114 characters, within the 119 that Line accepts.
    text += text.size() - lineStart > 80 ? "\n" : spaces[random() % 7];
    if (text.back() == '\n') lineStart = text.size();
  }
  std::istringstream reference(text), scanned(text);
  NumberScanner in(scanned, 1);
  // Has room for 119 characters and the NUL, the same limit Line applies.
  char line[120];
  int numbers = 0;
  for (int op = 0;; ++op) {
    // About one operation in ten reads a line instead, which drops the rest of the current line in
    // both readers.
    if (random() % 10 == 0) {
      reference.getline(line, 120);
      ASSERT_EQ(in.Line() == Scan::Ok, !reference.fail()) << "operation " << op;
    } else {
      long double expected = 0, value = 0;
      reference >> expected;
      const Scan scan = in.Number(value);
      ASSERT_EQ(scan == Scan::Ok, !reference.fail()) << "operation " << op;
      if (scan == Scan::Ok) {
        ASSERT_TRUE(SameValue(value, expected)) << "operation " << op << ": " << value;
      }
      ++numbers;
    }
    // Acceptance was just asserted equal, so a failing reference means the scanner refused as
    // well.
    if (reference.fail()) break;  // both at the end, or both refuse a line
  }
  // Makes sure the loop ran through most of the text and did not stop early on a refusal.
  EXPECT_GT(numbers, 30000);
}

// Rows of numbers read at once give the same stored values as the
// extractor and the product in long double.
TEST(NumberScanner, ScaledRowsMatchTheExtractorAndTheProduct) {
  std::mt19937 random(339);
  std::string text;
  const int rows = 4000, columns = 73;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      // Each kind has a 1 in 20 chance: a negative number, a ".5" number, or up to nine digits;
      // all other numbers are up to four digits. Extra line breaks inside a row make one row span
      // several lines.
      const unsigned kind = random() % 20;
      std::string number = kind == 0   ? "-" + std::to_string(random() % 100)
                           : kind == 1 ? std::to_string(random() % 100) + ".5"
                           : kind == 2 ? std::to_string(random() % 100000000) + "1"
                                       : std::to_string(random() % 10000);
      text += std::string(random() % 4 + 1, ' ') + number;
      if (c % 16 == 15 || random() % 50 == 0) text += random() % 2 ? "\n" : " \t\r\n";
    }
    text += "\n";
  }
  for (int exponent : {-1, 0, -3}) {
    // The power is taken in double and then widened, and the expected value below is multiplied by
    // this same scale.
    const long double scale = static_cast<long double>(std::pow(10.0, exponent));
    const numberscanner::ScaledStore store(scale);
    // words splits the text at white space only, and its position after the last word of a row
    // gives the expected token and line.
    std::istringstream reference(text), scanned(text), words(text);
    NumberScanner in(scanned, 1);
    std::vector<long double> row(columns);
    std::string word;
    long lineEnds = 0;
    size_t counted = 0;
    for (int r = 0; r < rows; ++r) {
      // The callback gives ScaledRow a reference to each column's slot, so the row is written in
      // place.
      ASSERT_EQ(in.ScaledRow(columns, store, [&](int c) -> long double& { return row[c]; }), Scan::Ok) << r;
      for (int c = 0; c < columns; ++c) {
        long double v = 0;
        reference >> v;
        words >> word;
        const long double expected = v * scale;
        ASSERT_TRUE(SameValue(row[c], expected)) << "row " << r << " column " << c << ": " << row[c] << " "
                                                << expected;
      }
      // The fast rows leave the last token and the line where the plain
      // path leaves them: the reports quote both.
      const size_t after = static_cast<size_t>(words.tellg());
      // Counts the newlines between the end of the previous row's last word and the end of this
      // one. LineNumber counts from 1, so it must equal lineEnds + 1.
      lineEnds += std::count(text.begin() + static_cast<long>(counted), text.begin() + static_cast<long>(after), '\n');
      counted = after;
      ASSERT_EQ(in.Token(), word) << "row " << r;
      ASSERT_EQ(in.LineNumber(), lineEnds + 1) << "row " << r;
    }
  }
}

TEST(NumberScanner, LinesAtMost119Characters) {
  struct LineCase {
    std::string text;
    Scan first, second;
  };
  // At 120 characters both calls report LongLine, so a too-long line is not skipped by the first
  // call. An empty text gives End at once, and a lone newline gives Ok and then End.
  const LineCase cases[] = {
      {std::string(119, 'a') + "\nb", Scan::Ok, Scan::Ok},
      {std::string(120, 'a') + "\nb", Scan::LongLine, Scan::LongLine},
      {std::string(119, 'a'), Scan::Ok, Scan::End},
      {std::string(120, 'a'), Scan::LongLine, Scan::LongLine},
      {"", Scan::End, Scan::End},
      {"\n", Scan::Ok, Scan::End},
  };
  for (const auto& c : cases) {
    std::istringstream text(c.text);
    NumberScanner in(text, 1);
    EXPECT_EQ(in.Line(), c.first) << c.text.size();
    EXPECT_EQ(in.Line(), c.second) << c.text.size();
  }
}


// A line that must hold a label: found anywhere in its 119 characters, a
// carriage return before the line end included; a line without it is left
// for the next read.
TEST(NumberScanner, LineThatMustHoldALabel) {
  struct LabelCase {
    std::string text;
    Scan first;
    long lineAfter;
    Scan second;
  };
  const std::string label = "START OF TEC MAP";
  // A label at column 103 ends at character 119 (103 + 16) and is found; at column 104 it ends at
  // 120, so the line is too long and the line number stays 1. After NoLabel, the line number stays
  // 1 and the next Line reads that same line, so a label split across lines or placed on the
  // following line is not found.
  const LabelCase cases[] = {
      {label + "\nb", Scan::Ok, 2, Scan::Ok},
      {std::string(103, ' ') + label + "\nb", Scan::Ok, 2, Scan::Ok},
      {std::string(104, ' ') + label + "\nb", Scan::LongLine, 1, Scan::LongLine},
      {"     1" + std::string(54, ' ') + label + "    \r\nb", Scan::Ok, 2, Scan::Ok},
      {"START OF RMS MAP\nb", Scan::NoLabel, 1, Scan::Ok},
      {"START OF TEC\nMAP", Scan::NoLabel, 1, Scan::Ok},
      {"b\n" + label, Scan::NoLabel, 1, Scan::Ok},
      {label, Scan::Ok, 1, Scan::End},
      {"", Scan::End, 1, Scan::End},
  };
  for (const auto& c : cases) {
    std::istringstream text(c.text);
    NumberScanner in(text, 1);
    EXPECT_EQ(in.Line(label.c_str()), c.first) << c.text;
    EXPECT_EQ(in.LineNumber(), c.lineAfter) << c.text;
    EXPECT_EQ(in.Line(), c.second) << c.text;
  }
}
