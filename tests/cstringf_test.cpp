/*
 * Tests the C-string helpers at their edges: substrings whose position or length reach past the
 * text, last-index search, filling with copies, trimming, word counting and picking, character and
 * pattern replacement, and narrowing a double to float at the top of float's range. Output buffers
 * start as "stale" so that an empty expected result shows the function wrote one.
 */
#include "PROGINC/cstringf.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <ios>
#include <limits>
#include <string>

struct SubstrCase { const char* text; int pos, dol; const char* field; };
TEST(cstringfSubstr, NeverReadsPastTheSource) {
  // A length beyond what remains is cut at the end, so "COMMENT" from 2 with 10 gives the five
  // characters "MMENT"; a position at or past the end, a zero length or a negative one all give
  // "".
  const SubstrCase cases[] = {
      {"COMMENT", 2, 10, "MMENT"}, {"COMMENT", 7, 3, ""}, {"COMMENT", 12, 3, ""}, {"COMMENT", 0, 0, ""},
      {"COMMENT", 1, -4, ""},      {"COMMENT", 0, 3, "COM"}, {"", 0, 5, ""},
  };
  for (const auto& c : cases) {
    // A source without slack after its NUL: ASan catches any read beyond it.
    std::string text(c.text);
    char out[32] = "stale";
    substr(text.c_str(), c.pos, c.dol, out);
    EXPECT_STREQ(out, c.field) << c.text << " " << c.pos << " " << c.dol;
  }
}

TEST(cstringfSubstr, RestOfTheText) {
  char out[16] = "stale";
  // The two-argument form takes everything from the position on; position 7, the length, and 20,
  // beyond it, both give "".
  substr("COMMENT", 0, out);
  EXPECT_STREQ(out, "COMMENT");
  substr("COMMENT", 4, out);
  EXPECT_STREQ(out, "ENT");
  substr("COMMENT", 7, out);
  EXPECT_STREQ(out, "");
  substr("COMMENT", 20, out);
  EXPECT_STREQ(out, "");
}

TEST(cstringf, IndexLast) {
  // The result is the zero-based position of the last match: in "a.b.c" the dots are at 1 and 3,
  // giving 3; no match gives -1, and searching for '\0' finds the terminator at the length, 12.
  EXPECT_EQ(indexLast("abcd0150.19n", '.'), 8);
  EXPECT_EQ(indexLast("a.b.c", '.'), 3);
  EXPECT_EQ(indexLast("abcd0150.19n", 'x'), -1);
  EXPECT_EQ(indexLast("abcd0150.19n", '\0'), 12);
}

TEST(cstringf, FillWithCopies) {
  char out[8] = "stale";
  // Both fillers write the count of copies and then a terminator, so a count of 0 leaves "".
  strcopy(out, '-', 3);
  EXPECT_STREQ(out, "---");
  strng(out, '*', 0L);
  EXPECT_STREQ(out, "");
  strng(out, '*', 5L);
  EXPECT_STREQ(out, "*****");
}

struct TrimCase { const char* text; const char* right; const char* left; const char* both; };
TEST(cstringfTrim, BlanksAreTheSpaceCharacterOnly) {
  // Only ' ' is trimmed: "\t x \t" passes through all three unchanged, and " \tx" loses its
  // leading space but stops at the tab.
  const TrimCase cases[] = {
      {"  G 01  ", "  G 01", "G 01  ", "G 01"},
      {"", "", "", ""},
      {"    ", "", "", ""},
      {"\t x \t", "\t x \t", "\t x \t", "\t x \t"},
      {" \tx", " \tx", "\tx", "\tx"},
  };
  for (const auto& c : cases) {
    char r[16], l[16], b[16];
    std::strcpy(r, c.text);
    std::strcpy(l, c.text);
    std::strcpy(b, c.text);
    trimr(r);
    triml(l);
    trim(b);
    EXPECT_STREQ(r, c.right) << '[' << c.text << ']';
    EXPECT_STREQ(l, c.left) << '[' << c.text << ']';
    EXPECT_STREQ(b, c.both) << '[' << c.text << ']';
  }
}

struct WordCase { const char* text; long count; long iw; const char* word; };
TEST(cstringfWords, WhitespaceIsTheSixIsspaceCharacters) {
  // Words are numbered from 1; index 0, a negative index or one past the count gives "", and all
  // six isspace characters separate words, so "a\nb\vc\fd\re" has five.
  const WordCase cases[] = {
      {" one  two\tthree ", 3, 3, "three"},
      {" one  two\tthree ", 3, 1, "one"},
      {"", 0, 1, ""},
      {"   ", 0, 1, ""},
      {" one  two", 2, 2, "two"},
      {" one  two", 2, 3, ""},
      {" one  two", 2, 0, ""},
      {" one  two", 2, -1, ""},
      {"a\nb\vc\fd\re", 5, 5, "e"},
  };
  for (const auto& c : cases) {
    char w[32] = "stale";
    EXPECT_EQ(cwords(c.text), c.count) << c.text;
    gword(c.text, c.iw, w);
    EXPECT_STREQ(w, c.word) << c.text << " word " << c.iw;
  }
}

TEST(cstringfReplace, CharacterCountRule) {
  // With count 2 only the first two characters are examined, so "aaa" becomes "bba".
  char a[] = "aaa", b[] = "aaa", c[] = "aaa", d[] = "aba";
  creplace(a, 'a', 'b', 0L);
  EXPECT_STREQ(a, "baa") << "the first character is always examined";
  creplace(b, 'a', 'b');
  EXPECT_STREQ(b, "bbb");
  creplace(c, 'a', 'b', 2L);
  EXPECT_STREQ(c, "bba");
  creplace(d, 'b', '\0');
  EXPECT_EQ(std::string(d, 3), std::string("a\0a", 3)) << "a NUL replacement does not shorten the pass";
  // The 'b' is put back and NUL is searched for: the pass stops at the terminator, so nothing is
  // replaced and "aba" stays.
  d[1] = 'b';
  creplace(d, '\0', 'x');
  EXPECT_STREQ(d, "aba");
}

struct PatternCase { const char* text; const char* orig; const char* rep; const char* result; };
TEST(cstringfReplace, PatternRescansFromTheStart) {
  // After each replacement the search starts again from the beginning, so "aab" with ab->ba
  // becomes "aba" and then "baa". A replacement longer than its pattern leaves "aab" as it is. A
  // replacement equal to its pattern still ends. A pattern longer than the text, or an empty one,
  // changes nothing.
  const PatternCase cases[] = {
      {"aab", "ab", "ba", "baa"}, {"aab", "ab", "xyz", "aab"}, {"aab", "ab", "ab", "aab"},
      {"ab", "abc", "xyz", "ab"}, {"abab", "", "", "abab"},    {"xabyab", "ab", "cd", "xcdycd"},
  };
  for (const auto& c : cases) {
    char t[16];
    std::strcpy(t, c.text);
    sreplace(t, c.orig, c.rep);
    EXPECT_STREQ(t, c.result) << c.text << " " << c.orig << " -> " << c.rep;
  }
}

// Round to nearest at the top of float's range: 2^128 would be the step
// after FLT_MAX, so the halfway point between them (0x1.ffffffp127) and
// beyond give infinity, and anything short of it FLT_MAX.
struct SingleCase { double value; float single; };
TEST(cstringfSingle, NearestFloatUpToInfinity) {
  const double halfway = 0x1.ffffffp127;
  const float inf = std::numeric_limits<float>::infinity();
  // 3.4028235e38 lies above FLT_MAX but short of the halfway point, so it still narrows to
  // FLT_MAX; one double either side of halfway splits between FLT_MAX and infinity, negatives
  // mirror this, and 46.1 gives its nearest float.
  const SingleCase cases[] = {
      {3.4028235e38, FLT_MAX},  // FLT_MAX as printed, above FLT_MAX itself
      {std::nextafter(halfway, 0.0), FLT_MAX},
      {halfway, inf},
      {std::nextafter(halfway, DBL_MAX), inf},
      {DBL_MAX, inf},
      {-3.4028235e38, -FLT_MAX},
      {-std::nextafter(halfway, 0.0), -FLT_MAX},
      {-halfway, -inf},
      {-DBL_MAX, -inf},
      {46.1, 46.099998474121094f},
  };
  for (const auto& c : cases) EXPECT_EQ(Single(c.value), c.single) << std::hexfloat << c.value;
  // A NaN input narrows to a NaN.
  EXPECT_TRUE(std::isnan(Single(std::numeric_limits<double>::quiet_NaN())));
}
