// The maps of an IONEX file: the epoch of each TEC map, the TEC values and
// their RMS on the header's grid, the map section's reader and the delay
// (grid and time interpolation, single-layer mapping). Uses IONEXHeader, TEC,
// matrix, the time library and the program reports.
#pragma once

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <limits>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "PROGINC/FastPaths.h"
#if SKYLAG_SSE2
#include <emmintrin.h>
#endif

#include "GNSS/IONEXHeader.h"
#include "GNSS/TEC.h"
#include "GNSS/TimeConverse.h"
#include "GNSS/mjd.h"
#include "GNSS/ymdhms.h"
#include "PROGINC/ProgramError.h"
#include "matrix/matrix.h"

// Units and interpolation methods of the IONEX delay. ionexns::TEC is the
// unit, not the array class.
namespace ionexns {
enum { DIST = 0, TEC = 1 };
enum { PROC1 = 0, PROC2 = 1, PROC3 = 2 };
inline int Unit = DIST;
inline int ProcType = PROC3;
}  // namespace ionexns

namespace ionexdatadetail {

enum class Scan { Ok, End, LongLine, Text, Range };

inline bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// sin z for the zenith distances of satellites above the horizon, 0 to pi/2:
// above pi/4 as the cosine of pi/2 - z, with pi/2 in two parts of 64 bits,
// so that the library does not take its slow general argument reduction.
inline long double Sine(long double z) {
#if !SKYLAG_X87_LONG_DOUBLE
  return std::sin(z);
#else
  constexpr long double quarterPi = 0.785398163397448309615660845819875721L;
  constexpr long double halfPiHigh = 1.570796326794896619256404479703093102216L;  // pi/2 to 64 bits
  constexpr long double halfPiLow = -2.50827880633416601177866354017e-20L;  // pi/2 - halfPiHigh
  if (z > quarterPi && z <= halfPiHigh) return std::cos((halfPiHigh - z) + halfPiLow);
  return std::sin(z);
#endif
}

// Powers of ten that a long double of 64 significant bits or more holds
// exactly (5^27 < 2^64), as it holds every number of 19 digits.
inline constexpr bool kExactDecimals = LDBL_MANT_DIG >= 64;
inline constexpr long double kExactPow10[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                              1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                              1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L,
                                              1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

// Stores a whole number m times a positive, normal long double `value`:
// the plain product, or, in the x87 format, the same product rounded as the
// x87 unit rounds it (64-bit significand, to nearest, ties to even) by
// integer arithmetic on the representation: the maps' hundred thousand
// products then need no 80-bit loads and stores, which are slow.
struct ScaledStore {
#if !(SKYLAG_X87_LONG_DOUBLE && SKYLAG_UINT128)
  explicit ScaledStore(long double scale) : value(scale) {}

  void Put(long double& out, std::uint64_t m, bool negative) const {
    const long double v = static_cast<long double>(m);
    out = (negative ? -v : v) * value;
  }

  long double value;
#else
  explicit ScaledStore(long double scale) : value(scale) {
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &value, 10);
    std::memcpy(&significand, bytes, 8);
    std::uint16_t biased;
    std::memcpy(&biased, bytes + 8, 2);
    exponent = static_cast<int>(biased & 0x7fff) - 16383;
  }

  void Put(long double& out, std::uint64_t m, bool negative) const {
    std::uint64_t mantissa = 0;
    int biased = 0;
    if (m == 1) {
      mantissa = significand;
      biased = exponent + 16383;
    } else if (m != 0) {
      // m * significand has 66 to 128 bits: keep the top 64, round on the rest.
      const unsigned __int128 p = static_cast<unsigned __int128>(m) * significand;
      const std::uint64_t hi = static_cast<std::uint64_t>(p >> 64);
      const std::uint64_t lo = static_cast<std::uint64_t>(p);
      const int lz = fastpaths::LeadingZeros(hi);
      mantissa = (hi << lz) | ((lo >> 1) >> (63 - lz));
      const std::uint64_t rest = lo << lz;  // its top bit is the half
      const bool up = (rest >> 63) != 0 && ((rest << 1) != 0 || (mantissa & 1) != 0);
      int unbiased = 64 - lz + exponent;
      mantissa += up ? 1 : 0;
      if (mantissa == 0) {  // rounded up past the top bit
        mantissa = std::uint64_t{1} << 63;
        ++unbiased;
      }
      biased = unbiased + 16383;
    }
    const std::uint16_t head = static_cast<std::uint16_t>(biased | (negative ? 0x8000 : 0));
    unsigned char bytes[10];
    std::memcpy(bytes, &mantissa, 8);
    std::memcpy(bytes + 8, &head, 2);
    std::memcpy(&out, bytes, 10);
  }

  long double value;
  std::uint64_t significand;  // with its explicit top bit
  int exponent;               // value = significand / 2^63 * 2^exponent
#endif
};

// Reads text as an input stream's getline and its formatted number
// extractors do (classic locale, decimal base, white space skipped), but
// through a buffer of its own instead of a facet call per character: the map
// section holds a hundred thousand numbers or more. It takes exactly the
// characters that the extractor takes, and accepts and refuses exactly what
// it accepts and refuses:
//  - a number is an optional sign, digits with at most one decimal point,
//    and an exponent "e" or "E" (only after a digit) with an optional sign
//    and digits; the first character that does not fit ends it and stays;
//  - it needs a digit before the exponent, and a digit after an "e";
//  - a long double beyond the type's range is refused, one too small for
//    it becomes 0 or subnormal;
//  - an integer beyond its type is refused, except that a negative number
//    wraps round in an unsigned type, as the extractor does;
//  - a line is at most 119 characters (getline with a limit of 120);
//  - once the input has ended (eofbit), every further read fails.
// The value of a number is the correctly rounded long double, as strtold
// gives it: exactly by one multiplication or division of exact operands for
// up to 19 significant digits and a power of ten up to 27, by strtold
// otherwise.
class MapScanner {
 public:
  MapScanner(std::istream& in, long firstLine)
      : input(in), source(in.rdbuf()), buffer(kChunk + kSlack), begin(0), end(0), drained(source == nullptr),
        ended(!in.good()), line(firstLine), tokenBegin(0), tokenEnd(0) {}

  MapScanner(const MapScanner&) = delete;
  MapScanner& operator=(const MapScanner&) = delete;

  // getline(buffer, 120): the rest of the current line, which must end
  // within 119 characters; the last line may lack its line end.
  Scan Line() {
    if (ended) return Scan::End;
    Ensure(kLineLimit);
    const size_t available = end - begin;
    const size_t searched = available < kLineLimit ? available : kLineLimit;
    const char* from = buffer.data() + begin;
    const void* lineEnd = std::memchr(from, '\n', searched);
    if (lineEnd != nullptr) {
      begin += static_cast<const char*>(lineEnd) - from + 1;
      ++line;
      return Scan::Ok;
    }
    if (available >= kLineLimit) return Scan::LongLine;
    begin = end;
    ended = true;
    return available > 0 ? Scan::Ok : Scan::End;
  }

  // operator>> into long double.
  Scan Number(long double& value) {
    if (ended || !SkipSpace()) return Fail();
    std::uint64_t m;
    bool negative;
    if (PlainInteger(m, negative)) {
      const long double v = static_cast<long double>(m);
      value = negative ? -v : v;
      return Scan::Ok;
    }
    return General(value);
  }

  // operator>> into long double, stored as the number times `scale` into
  // `out`: the same long double as Number(v) and out = v * scale.value.
  Scan Scaled(long double& out, const ScaledStore& scale) {
    if (ended || !SkipSpace()) return Fail();
    std::uint64_t m;
    bool negative;
    if (PlainInteger(m, negative)) {
      scale.Put(out, m, negative);
      return Scan::Ok;
    }
    long double v = 0;
    const Scan scan = General(v);
    if (scan == Scan::Ok) out = v * scale.value;
    return scan;
  }

  // `count` numbers, as `count` calls of Scaled would read them, into
  // element(0) to element(count - 1). Plain integers between white space
  // are found thirty-two characters at a time; every other token, and the
  // tokens near the end of the buffer, go one by one through Scaled.
  template <class Element>
  Scan ScaledRow(int count, const ScaledStore& scale, Element&& element) {
    int k = 0;
#if SKYLAG_SSE2 && SKYLAG_LITTLE_ENDIAN
    while (k < count && !ended && end - begin >= 48) {
      const char* base = buffer.data() + begin;
      unsigned ws = 0, nl = 0, dig = 0;
      for (int half = 0; half < 2; ++half) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + 16 * half));
        const __m128i control = _mm_sub_epi8(v, _mm_set1_epi8(9));  // \t \n \v \f \r become 0 to 4
        const __m128i space = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')),
                                           _mm_cmpeq_epi8(_mm_min_epu8(control, _mm_set1_epi8(4)), control));
        const __m128i value = _mm_sub_epi8(v, _mm_set1_epi8('0'));
        const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(value, _mm_set1_epi8(9)), value);
        ws |= static_cast<unsigned>(_mm_movemask_epi8(space)) << (16 * half);
        nl |= static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')))) << (16 * half);
        dig |= static_cast<unsigned>(_mm_movemask_epi8(digit)) << (16 * half);
      }
      // Tokens are the runs of other characters; the window begins at white
      // space or at the start of a token.
      unsigned starts = ~ws & ((ws << 1) | 1u);
      unsigned pos = 32;  // where the next window begins
      bool general = false;
      while (starts != 0) {
        const unsigned start = static_cast<unsigned>(fastpaths::TrailingZeros(starts));
        const unsigned after = ws >> start;
        if (after == 0) {  // may go on past the window
          pos = start;
          break;
        }
        const unsigned run = static_cast<unsigned>(fastpaths::TrailingZeros(after));
        const unsigned token = ((1u << run) - 1) << start;
        if (run > 8 || (dig & token) != token) {  // a sign, a point, an exponent, text, many digits
          pos = start;
          general = true;
          break;
        }
        std::uint64_t word;
        std::memcpy(&word, base + start, 8);
        const std::uint64_t digits = word - 0x3030303030303030ULL;
        scale.Put(element(k),
                  run <= 4 ? FourDigits(static_cast<std::uint32_t>(digits) << (8 * (4 - run)))
                           : EightDigits(digits << (8 * (8 - run))),
                  false);
        starts &= starts - 1;
        if (++k == count) {
          pos = start + run;
          break;
        }
      }
      begin += pos;
      for (unsigned passed = pos < 32 ? nl & ((1u << pos) - 1) : nl; passed != 0; passed &= passed - 1) ++line;
      if (general || pos == 0) {
        const Scan scan = Scaled(element(k), scale);
        if (scan != Scan::Ok) return scan;
        ++k;
      }
    }
#endif
    for (; k < count; ++k) {
      const Scan scan = Scaled(element(k), scale);
      if (scan != Scan::Ok) return scan;
    }
    return Scan::Ok;
  }

  // operator>> into an integer type (int, long long, unsigned short, ...).
  template <class T>
  Scan Integer(T& value) {
    static_assert(std::is_integral<T>::value, "an integer type");
    if (ended || !SkipSpace()) return Fail();
    for (;;) {
      const char* from = buffer.data() + begin;
      const char* last = buffer.data() + end;
      bool negative = false, digits = false, overflow = false;
      unsigned long long magnitude = 0;
      const unsigned long long limit = MagnitudeLimit<T>(from < last && *from == '-');
      const char* stop = from;
      if (stop < last && (*stop == '+' || *stop == '-')) negative = *stop++ == '-';
      for (; stop < last && IsDigit(*stop); ++stop) {
        digits = true;
        const unsigned digit = static_cast<unsigned>(*stop - '0');
        if (overflow || magnitude > (limit - digit) / 10)
          overflow = true;
        else
          magnitude = magnitude * 10 + digit;
      }
      if (stop == last && !drained) {
        More();
        continue;
      }
      Take(from, stop);
      if (!digits) return Scan::Text;
      if (overflow) return Scan::Range;
      value = Signed<T>(magnitude, negative);
      return Scan::Ok;
    }
  }

  // The characters of the number or integer read last.
  std::string Token() const { return std::string(buffer.data() + tokenBegin, buffer.data() + tokenEnd); }

  // The line of the input that the reader stands in, counted from the
  // first line given at construction.
  long LineNumber() const { return line; }

  // Hands the characters read ahead back to the stream, so that it stands
  // just after the last character taken, and sets its eofbit when the input
  // has ended.
  void Finish() {
    const std::streamoff ahead = static_cast<std::streamoff>(end - begin);
    if (ahead > 0 && source != nullptr) {
      const std::streampos at = source->pubseekoff(-ahead, std::ios_base::cur, std::ios_base::in);
      if (at == std::streampos(std::streamoff(-1)))
        for (size_t k = end; k > begin && source->sputbackc(buffer[k - 1]) != std::char_traits<char>::eof(); --k) {
        }
    }
    begin = end = 0;
    if (ended) input.setstate(std::ios_base::eofbit);
  }

 private:
  static constexpr size_t kChunk = 1 << 16;
  static constexpr size_t kSlack = 8;
  static constexpr size_t kLineLimit = 120;

  struct NumberToken {
    bool valid = false;
    bool exact = true;       // fits the fast exact conversion
    bool negative = false;
    std::uint64_t mantissa = 0;
    long exponent10 = 0;     // value = mantissa * 10^exponent10
  };

  std::istream& input;
  std::streambuf* source;
  std::vector<char> buffer;
  size_t begin, end;  // the characters read ahead and not yet taken
  bool drained;       // the source has given everything
  bool ended;         // the input has ended for the reader (eofbit)
  long line;
  size_t tokenBegin, tokenEnd;
  std::string slow;

  // The maps' own form: a plain integer whose next character, within the
  // buffer, cannot go on a number. Takes it only then. Eight characters are
  // classified at once (digits of up to seven figures), without a branch
  // per character.
  bool PlainInteger(std::uint64_t& m, bool& negative) {
    const char* from = buffer.data() + begin;
    const char* last = buffer.data() + end;
    const char* c = from;
    negative = *c == '-';
    if (*c == '-' || *c == '+') ++c;
    if (!SKYLAG_LITTLE_ENDIAN || last - c <= 8) return ShortPlainInteger(from, c, last, m);
    std::uint64_t word;
    std::memcpy(&word, c, 8);
    const int n = DigitsAhead(word);
    if (n == 0 || n == 8) return ShortPlainInteger(from, c, last, m);
    const char next = c[n];
    if (next == '.' || next == 'e' || next == 'E') return false;
    m = EightDigits((word - 0x3030303030303030ULL) << (8 * (8 - n)));
    Take(from, c + n);
    return true;
  }

  bool ShortPlainInteger(const char* from, const char* c, const char* last, std::uint64_t& m) {
    const char* digits = c;
    m = 0;
    while (c < last && IsDigit(*c) && c - digits < 19) m = m * 10 + static_cast<unsigned>(*c++ - '0');
    if (c == digits || c == last || IsDigit(*c) || *c == '.' || *c == 'e' || *c == 'E') return false;
    Take(from, c);
    return true;
  }

  // The number of leading decimal digits among eight characters (the
  // first in the lowest byte).
  static int DigitsAhead(std::uint64_t word) {
    constexpr std::uint64_t high = 0x8080808080808080ULL;
    const std::uint64_t atLeast0 = (word | high) - 0x3030303030303030ULL;
    const std::uint64_t atMost9 = 0xB9B9B9B9B9B9B9B9ULL - (word & 0x7F7F7F7F7F7F7F7FULL);
    const std::uint64_t digit = atLeast0 & atMost9 & ~word & high;
    const std::uint64_t other = ~digit & high;
    return other == 0 ? 8 : fastpaths::TrailingZeros(other) / 8;
  }

  // Four digit values (0 to 9, the first in the lowest byte) as one number.
  static std::uint64_t FourDigits(std::uint32_t v) {
    v = v * 10 + (v >> 8);
    return ((v & 0x00FF00FFu) * (1 + (100u << 16))) >> 16 & 0xFFFFu;
  }

  // Eight digit values (0 to 9, the first in the lowest byte) as one number.
  static std::uint64_t EightDigits(std::uint64_t v) {
    v = v * 10 + (v >> 8);
    return (((v & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
            (((v >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >>
           32;
  }

  // Every other token, by the extractor's whole grammar, reading on when
  // the token reaches the end of the buffer.
  Scan General(long double& value) {
    for (;;) {
      const char* from = buffer.data() + begin;
      const char* last = buffer.data() + end;
      NumberToken token;
      const char* stop = ScanNumber(from, last, token);
      if (stop == last && !drained) {
        More();
        continue;
      }
      Take(from, stop);
      if (!token.valid) return Scan::Text;
      return Convert(token, from, stop, value);
    }
  }

  Scan Fail() {
    ended = true;
    return Scan::End;
  }

  void Take(const char* from, const char* stop) {
    tokenBegin = static_cast<size_t>(from - buffer.data());
    tokenEnd = static_cast<size_t>(stop - buffer.data());
    begin = tokenEnd;
    if (begin == end && drained) ended = true;
  }

  // At least `count` characters ahead, unless the source runs dry first.
  void Ensure(size_t count) {
    while (end - begin < count && !drained) Read(count);
  }

  // More characters than are ahead now: the token may go on.
  void More() {
    const size_t ahead = end - begin;
    while (end - begin == ahead && !drained) Read(ahead + 1);
  }

  // The buffer keeps kSlack bytes beyond its capacity, so that eight bytes
  // can be loaded from any position before its end.
  size_t Capacity() const { return buffer.size() - kSlack; }

  void Read(size_t count) {
    if (Capacity() - begin < count || begin == end) {
      std::memmove(buffer.data(), buffer.data() + begin, end - begin);
      end -= begin;
      begin = 0;
    }
    if (Capacity() < count) buffer.resize((count < 2 * Capacity() ? 2 * Capacity() : count) + kSlack);
    if (end == Capacity()) buffer.resize(2 * Capacity() + kSlack);
    const std::streamsize got = source->sgetn(buffer.data() + end, static_cast<std::streamsize>(Capacity() - end));
    if (got <= 0)
      drained = true;
    else
      end += static_cast<size_t>(got);
  }

  // White space of any kind, line ends included; false at the end of input.
  // Blanks are passed eight at a time.
  bool SkipSpace() {
    for (;;) {
      const char* from = buffer.data() + begin;
      const char* last = buffer.data() + end;
      const char* c = from;
      for (;;) {
        while (SKYLAG_LITTLE_ENDIAN && last - c >= 8) {
          std::uint64_t word;
          std::memcpy(&word, c, 8);
          const int blanks = BlanksAhead(word);
          c += blanks;
          if (blanks < 8) break;
        }
        while (c < last && *c == ' ') ++c;
        if (c == last || !IsSpace(*c)) break;
        if (*c++ == '\n') ++line;
      }
      begin += static_cast<size_t>(c - from);
      if (c < last) return true;
      if (drained) return false;
      More();
    }
  }

  // The number of leading blanks among eight characters.
  static int BlanksAhead(std::uint64_t word) {
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
    const std::uint64_t x = word ^ 0x2020202020202020ULL;  // a blank becomes 0
    const std::uint64_t zero = ~(((x & low7) + low7) | x | low7);
    const std::uint64_t other = ~zero & 0x8080808080808080ULL;
    return other == 0 ? 8 : fastpaths::TrailingZeros(other) / 8;
  }

  // The characters that the floating-point extractor takes from `from`, and
  // the number they form. Returns the first character not taken.
  static const char* ScanNumber(const char* from, const char* last, NumberToken& token) {
    const char* c = from;
    if (c < last && (*c == '+' || *c == '-')) token.negative = *c++ == '-';
    bool digits = false, point = false;
    int significant = 0;
    for (; c < last; ++c) {
      if (IsDigit(*c)) {
        digits = true;
        const unsigned digit = static_cast<unsigned>(*c - '0');
        if (token.mantissa == 0 && digit == 0) {
          if (point) --token.exponent10;
        } else if (significant < 19) {
          token.mantissa = token.mantissa * 10 + digit;
          ++significant;
          if (point) --token.exponent10;
        } else {
          token.exact = false;
        }
      } else if (*c == '.' && !point) {
        point = true;
      } else {
        break;
      }
    }
    token.valid = digits;
    if (c < last && (*c == 'e' || *c == 'E') && digits) {
      ++c;
      bool negative = false, exponentDigits = false;
      long exponent = 0;
      if (c < last && (*c == '+' || *c == '-')) negative = *c++ == '-';
      for (; c < last && IsDigit(*c); ++c) {
        exponentDigits = true;
        if (exponent < 100000) exponent = exponent * 10 + (*c - '0');
      }
      token.valid = exponentDigits;
      token.exponent10 += negative ? -exponent : exponent;
    }
    return c;
  }

  Scan Convert(const NumberToken& token, const char* from, const char* stop, long double& value) {
    long double v = 0;
    if (kExactDecimals && token.exact && (token.mantissa == 0 || (token.exponent10 >= -27 && token.exponent10 <= 27))) {
      v = static_cast<long double>(token.mantissa);
      if (token.mantissa != 0 && token.exponent10 > 0) v *= kExactPow10[token.exponent10];
      if (token.mantissa != 0 && token.exponent10 < 0) v /= kExactPow10[-token.exponent10];
      if (token.negative) v = -v;
    } else {
      slow.assign(from, stop);
      v = std::strtold(slow.c_str(), nullptr);
      if (std::isinf(v)) return Scan::Range;
    }
    value = v;
    return Scan::Ok;
  }

  // The largest magnitude that the extractor takes for T: an unsigned type
  // takes a negated number as it is (and wraps it round).
  template <class T>
  static unsigned long long MagnitudeLimit(bool negative) {
    if (std::is_unsigned<T>::value) return static_cast<unsigned long long>(std::numeric_limits<T>::max());
    if (negative) return static_cast<unsigned long long>(std::numeric_limits<T>::max()) + 1;
    return static_cast<unsigned long long>(std::numeric_limits<T>::max());
  }

  template <class T>
  static T Signed(unsigned long long magnitude, bool negative) {
    if (std::is_unsigned<T>::value) {
      const T m = static_cast<T>(magnitude);
      return negative ? static_cast<T>(-m) : m;
    }
    if (!negative) return static_cast<T>(magnitude);
    if (magnitude == static_cast<unsigned long long>(std::numeric_limits<T>::max()) + 1)
      return std::numeric_limits<T>::min();
    return static_cast<T>(-static_cast<long long>(magnitude));
  }
};

}  // namespace ionexdatadetail

class IONEXData {
 public:
  explicit IONEXData(IONEXHeader& iheadi) : neph(0), nhgt(0), nlat(0), nlon(0), ihead(iheadi) {}
  // The members release in reverse order: TECRMS, TECVAL, EPH.
  ~IONEXData() {}

  IONEXData(const IONEXData&) = delete;
  IONEXData& operator=(const IONEXData&) = delete;

  // The slant delay (tecv 0, from the TEC maps) or its RMS (tecv other, from
  // the RMS maps) for a second of day, a geocentric latitude, a longitude and
  // an elevation in degrees: metres on L1 for Unit ionexns::DIST, TEC units
  // otherwise. A Type outside the three methods is set to PROC3 here, with a
  // warning, so that the caller's later calls do not warn again.
  long double CalcSkyLag(long double& secd, long double& beta, long double& la, long double& elev, int& Unit,
                         int& Type, int& tecv);

  friend std::istream& operator>>(std::istream& input, IONEXData& hd);

 private:
  int neph;
  int nhgt;
  int nlat;
  int nlon;
  IONEXHeader& ihead;
  matrix<mjd> EPH;
  TEC TECVAL;
  TEC TECRMS;

  // The mapping function's root for the last elevation and layer asked for:
  // a table asks twice a row for the same direction, and the sine and root
  // cost more than the cell. Reused only for the same three values.
  struct Mapping {
    long double elev = 0, root = 0;
    double baseR = 0, hgt = 0;
    bool set = false;
  };
  Mapping mapping;
  long double MappingRoot(long double elev);

  // The IONEX marker of a node without a value, as the file writes it.
  static constexpr long double kNoValue = 9999;

  struct Cell {
    int i1, i2;
    long double fraction;
  };

  std::string Of() const { return ihead.source.empty() ? std::string() : " of [" + ihead.source + "]"; }

  [[noreturn]] void Unusable(const std::string& why) const {
    ProgramError("SkyLag", ("IONEX map grid" + Of() + " is not usable: " + why + "!!!").c_str());
  }

  // Truncated, not rounded: a quotient a hair below a whole number loses a
  // row, as the header's numbers say.
  int Count(double first, double last, double step, const char* label, const char* what) const {
    const long double q = (static_cast<long double>(last) - first) / step;
    if (std::isnan(q)) Unusable(std::string(label) + " give no number of " + what);
    if (q >= static_cast<long double>(INT_MAX)) Unusable(std::string(label) + " give too many " + what);
    if (q <= -2) {
      const std::string count = q > -1e9L ? std::to_string(static_cast<long long>(q) + 1) : "a negative number of";
      Unusable(std::string(label) + " give " + count + " " + what);
    }
    return static_cast<int>(q) + 1;
  }

  // Bytes from the stream's position to its end; -1 where it cannot seek.
  static long long RemainingBytes(std::istream& in) {
    const std::streampos here = in.tellg();
    if (here < 0) return -1;
    in.seekg(0, std::ios::end);
    const std::streampos end = in.tellg();
    in.seekg(here);
    return end < 0 ? -1 : static_cast<long long>(end - here);
  }

  // Arrays this large are allocated only when the rest of the file could
  // fill them: every value takes at least one character, and each map has
  // its RMS map. A header's grid alone could otherwise ask for tens of
  // gigabytes before the first map is read. Real files need a few megabytes.
  static constexpr long long kCheckedArrayBytes = 1LL << 26;
  void CheckGridFitsFile(long long remaining) const {
    const long double values = 2.0L * neph * nhgt * nlat * nlon;  // cannot overflow
    if (remaining < 0 || values * sizeof(long double) < kCheckedArrayBytes) return;
    if (values > remaining)
      Unusable("its TEC and RMS maps hold more values than the " + std::to_string(remaining) +
               " characters after the header");
  }

  void SetDimensions(long long remaining = -1) {
    neph = ihead.nMaps;
    if (neph < 0) Unusable("\"# OF MAPS IN FILE\" gives " + std::to_string(neph) + " maps");
    nhgt = std::fabs(ihead.dhgt) < 0.0001 ? 1 : Count(ihead.hgt1, ihead.hgt2, ihead.dhgt, "HGT1 / HGT2 / DHGT", "heights");
    if (ihead.dlat == 0) Unusable("the latitude step DLAT is 0");
    nlat = Count(ihead.lat1, ihead.lat2, ihead.dlat, "LAT1 / LAT2 / DLAT", "latitude rows");
    if (ihead.dlon == 0) Unusable("the longitude step DLON is 0");
    nlon = Count(ihead.lon1, ihead.lon2, ihead.dlon, "LON1 / LON2 / DLON", "longitude columns");
    CheckGridFitsFile(remaining);
    EPH.Resize(neph);
    TECVAL.Resize(neph, nhgt, nlat, nlon);
    TECRMS.Resize(neph, nhgt, nlat, nlon);
  }

  // 10^exponent by the C library's pow in double; every value is the file's
  // number times it, in long double.
  long double Scale() const { return static_cast<long double>(std::pow(10.0, ihead.exponent)); }

  [[noreturn]] void MapsIncomplete(ionexdatadetail::Scan scan, const ionexdatadetail::MapScanner& in,
                                   const char* kind, int iEph) const {
    using ionexdatadetail::Scan;
    const std::string map = std::string(kind) + " map " + std::to_string(iEph + 1) + " of " + std::to_string(neph);
    const std::string line = "line " + std::to_string(in.LineNumber());
    std::string why;
    switch (scan) {
      case Scan::LongLine: why = line + " (" + map + ") is longer than 119 characters"; break;
      case Scan::Text: why = line + " holds text where a number of " + map + " is expected"; break;
      case Scan::Range: why = line + " holds a number of " + map + " beyond the range of its type"; break;
      case Scan::Ok:
      case Scan::End: why = "the file ends in " + map; break;
    }
    ProgramError("SkyLag", ("IONEX maps" + Of() + " are incomplete: " + why + "!!!").c_str());
  }

  void Need(ionexdatadetail::Scan scan, const ionexdatadetail::MapScanner& in, const char* kind, int iEph) const {
    if (scan != ionexdatadetail::Scan::Ok) MapsIncomplete(scan, in, kind, iEph);
  }

  // Six numbers, line ends allowed between them, read by the epoch's own
  // extractor (two-digit year window and check) once they are known to be
  // numbers: a map cut short is reported as such, not as a bad date.
  void ReadEpoch(ionexdatadetail::MapScanner& in, ymdhms& work, const char* kind, int iEph) const {
    std::string text;
    for (int k = 0; k < 5; ++k) {
      long long field = 0;
      Need(in.Integer(field), in, kind, iEph);
      text += in.Token() + ' ';
    }
    long double second = 0;
    Need(in.Number(second), in, kind, iEph);
    text += in.Token();
    std::istringstream epoch(text);
    epoch >> work;
  }

  // The row's longitudes lie side by side in the array (longitude fastest):
  // its first and last elements are taken through the checked accessor and
  // the row is written between them, should the layout say so; otherwise
  // element by element.
  void ReadRow(ionexdatadetail::MapScanner& in, TEC& maps, int iEph, int iHgt, int iLat, int columns,
               const ionexdatadetail::ScaledStore& scale, const char* kind) const {
    if (columns <= 0) return;
    long double* row = &maps(iEph, iHgt, iLat, 0);
    if (&maps(iEph, iHgt, iLat, columns - 1) == row + (columns - 1))
      Need(in.ScaledRow(columns, scale, [row](int iLon) -> long double& { return row[iLon]; }), in, kind, iEph);
    else
      Need(in.ScaledRow(columns, scale, [&](int iLon) -> long double& { return maps(iEph, iHgt, iLat, iLon); }), in,
           kind, iEph);
  }

  void ReadMapSet(ionexdatadetail::MapScanner& in, TEC& maps, const char* kind, bool keepEpochs) {
    const ionexdatadetail::ScaledStore scale(Scale());
    ymdhms work;  // serves all maps
    const int rows = nlat, columns = nlon, heights = nhgt;
    for (int iEph = 0; iEph < neph; ++iEph) {
      Need(in.Line(), in, kind, iEph);  // start of the map
      ReadEpoch(in, work, kind, iEph);
      if (keepEpochs) EPH(iEph) = ymdhms2mjd(work);
      Need(in.Line(), in, kind, iEph);  // the rest of the epoch line
      for (int iHgt = 0; iHgt < heights; ++iHgt) {
        // The file's first row is the last index: row 0 holds LAT2.
        for (int iLat = rows - 1; iLat >= 0; --iLat) {
          Need(in.Line(), in, kind, iEph);  // the row's own header: the grid comes from the file's header
          ReadRow(in, maps, iEph, iHgt, iLat, columns, scale, kind);
          Need(in.Line(), in, kind, iEph);  // the rest of the row's last line
        }
      }
      Need(in.Line(), in, kind, iEph);  // end of the map
    }
  }

  // All TEC maps, then all RMS maps; the epochs of the RMS maps are read and
  // checked but not kept.
  void ReadMaps(std::istream& input) {
    SetDimensions(RemainingBytes(input));
    const long double scale = Scale();
    if (scale == 0 || !std::isfinite(scale))
      ProgramError("SkyLag", ("IONEX maps" + Of() + " cannot be scaled: EXPONENT " + std::to_string(ihead.exponent) +
                              " is out of range!!!")
                                 .c_str());
    ionexdatadetail::MapScanner in(input, ihead.lines + 1);
    ReadMapSet(in, TECVAL, "TEC", true);
    ReadMapSet(in, TECRMS, "RMS", false);
    in.Finish();
  }

  // Delay helpers.

  // Truncated toward zero into a signed 32-bit index that can still take
  // one step either way; a NaN counts as beyond every grid.
  static int Index(long double x) {
    constexpr long double top = INT_MAX - 1;
    if (!(x < top)) return INT_MAX - 1;
    if (x <= -top) return -(INT_MAX - 1);
#if SKYLAG_X87_LONG_DOUBLE
    // Rounded in the unit's own mode, then stepped toward zero: a plain
    // conversion switches the x87 rounding mode twice, which costs more
    // than the rest of a delay. Within these bounds lrint's long holds the
    // result also where it has 32 bits.
    long n = std::lrint(x);
    if (x >= 0 && n > x)
      --n;
    else if (x < 0 && n < x)
      ++n;
    return static_cast<int>(n);
#else
    return static_cast<int>(x);
#endif
  }

  [[noreturn]] static void Inproper(const char* message) { ProgramError("SkyLag", message); }

  Cell TimeCell(long double secd, long double secd1) const {
    const int interval = ihead.interval;
    const int nMaps = ihead.nMaps;
    Cell t;
    t.i1 = Index(secd - secd1) / interval;
    if (t.i1 < -1) Inproper("SECONDS OF DAY FOR IONOSPHERE DELAY INPROPER [iT1<-1]!");
    if (t.i1 == -1) t.i1 = 0;
    if (t.i1 == nMaps - 1) t.i1 = nMaps - 2;
    t.i2 = t.i1 + 1;
    t.fraction = (secd - secd1 - static_cast<long double>(static_cast<long long>(t.i1) * interval)) / interval;
    if (t.i1 >= nMaps) Inproper("SECONDS OF DAY FOR IONOSPHERE DELAY INPROPER [iT1]!");
    if (t.i2 >= nMaps) Inproper("SECONDS OF DAY FOR IONOSPHERE DELAY INPROPER [iT2]!");
    return t;
  }

  // Row i holds LAT2 - i*DLAT whichever way the file's rows run, so the rows
  // are counted from LAT2 in steps of -DLAT: |DLAT| for rows from north to
  // south, and the right direction for rows from south to north too.
  Cell LatitudeCell(long double beta) const {
    const long double step = -static_cast<long double>(ihead.dlat);
    const long double lat2 = ihead.lat2;
    Cell b;
    b.i1 = Index((beta - lat2) / step);
    if (b.i1 < -1) Inproper("LATITUDE FOR IONOSPHERE DELAY INPROPER [iB1<-1]!");
    if (b.i1 == -1) b.i1 = 0;
    if (b.i1 == nlat - 1) b.i1 = nlat - 2;
    b.i2 = b.i1 + 1;
    b.fraction = (beta - lat2 - b.i1 * step) / step;
    if (b.i1 >= nlat) Inproper("LATITUDE FOR IONOSPHERE DELAY INPROPER [iB1]!");
    if (b.i2 >= nlat) Inproper("LATITUDE FOR IONOSPHERE DELAY INPROPER [iB2]!");
    return b;
  }

  // No lower bound and no wrap: a longitude west of LON1 by a step or more
  // gives a negative column, which the TEC array refuses.
  Cell LongitudeCell(long double la) const {
    const long double lon1 = ihead.lon1, lon2 = ihead.lon2, dlon = ihead.dlon;
    const long double tolerance = 1e-6;
    Cell l;
    if (std::fabs(la - lon1) < tolerance) {
      l = {0, 1, 0};
    } else if (std::fabs(la - lon2) < tolerance) {
      l = {nlon - 2, nlon - 1, 1};
    } else {
      l.i1 = Index((la - lon1) / dlon);
      l.i2 = l.i1 + 1;
      l.fraction = (la - lon1 - l.i1 * dlon) / dlon;
    }
    if (l.i1 >= nlon) Inproper("LONGITUDE FOR IONOSPHERE DELAY INPROPER [iL1]!");
    if (l.i2 >= nlon) Inproper("LONGITUDE FOR IONOSPHERE DELAY INPROPER [iL2]!");
    return l;
  }

  // One correction into -180...180: the rotated maps of a global grid.
  static long double Wrap(long double la) {
    if (la < -180) la += 360;
    if (la > 180) la -= 360;
    return la;
  }

  TEC& Maps(int tecv) { return tecv == 0 ? TECVAL : TECRMS; }

  long double InterpolateTECGrid(long double& dbeta, long double& dla, int& it, int& ih, int& ib, int& il,
                                 int& tecv) {
    TEC& v = Maps(tecv);
    // The nodes are read in this order, so the first one outside the array
    // is the one reported.
    return (1 - dla) * (1 - dbeta) * v(it, ih, ib, il) + dla * (1 - dbeta) * v(it, ih, ib, il + 1) +
           (1 - dla) * dbeta * v(it, ih, ib + 1, il) + dla * dbeta * v(it, ih, ib + 1, il + 1);
  }

  long double InterpolateTECTime(long double& ion1, long double& ion2, long double& dt1) {
    return (1 - dt1) * ion1 + dt1 * ion2;
  }

  [[noreturn]] void NoValue(int it, int ib, int il, int tecv) {
    const ymdhms epoch = mjd2ymdhms(EPH(it));
    const double latitude = static_cast<double>(ihead.lat2 - ib * static_cast<long double>(ihead.dlat));
    const double longitude = static_cast<double>(ihead.lon1 + il * static_cast<long double>(ihead.dlon));
    char when[64], where[96];
    std::snprintf(when, sizeof when, " (epoch %04u-%02u-%02u %02u:%02u:%04.1Lf)", unsigned{epoch.GetYear()},
                  unsigned{epoch.GetMonth()}, unsigned{epoch.GetDay()}, unsigned{epoch.GetHour()},
                  unsigned{epoch.GetMinute()}, epoch.GetSecond());
    std::snprintf(where, sizeof where, " has no value (9999) at latitude %g, longitude %g", latitude, longitude);
    ProgramError("SkyLag", (std::string("IONEX ") + (tecv == 0 ? "TEC" : "RMS") + " map " + std::to_string(it + 1) +
                            Of() + when + where + ", which the delay needs!!!")
                               .c_str());
  }

  // `marker` is the stored form of 9999, formed as every stored value is.
  void CheckNode(int it, int ib, int il, long double weight, long double marker, int tecv) {
    if (weight != 0 && Maps(tecv)(it, 0, ib, il) == marker) NoValue(it, ib, il, tecv);
  }

  void CheckCell(int it, int ib, int il, long double dbeta, long double dla, long double weight, long double marker,
                 int tecv) {
    CheckNode(it, ib, il, weight * (1 - dla) * (1 - dbeta), marker, tecv);
    CheckNode(it, ib, il + 1, weight * dla * (1 - dbeta), marker, tecv);
    CheckNode(it, ib + 1, il, weight * (1 - dla) * dbeta, marker, tecv);
    CheckNode(it, ib + 1, il + 1, weight * dla * dbeta, marker, tecv);
  }

  // The vertical value at the first height of the maps.
  long double Vertical(int type, const Cell& t, const Cell& b, const Cell& l, long double la, int tecv) {
    int ih = 0;
    long double dbeta = b.fraction, dsec = t.fraction;
    int ib = b.i1, it1 = t.i1, it2 = t.i2;
    const long double marker = kNoValue * Scale();
    if (type == ionexns::PROC1) {
      // A fraction of exactly 0.5 takes the second of the pair.
      const int it = t.fraction < 0.5 ? t.i1 : t.i2;
      const int row = b.fraction < 0.5 ? b.i1 : b.i2;
      const int column = l.fraction < 0.5 ? l.i1 : l.i2;
      const long double value = Maps(tecv)(it, 0, row, column);
      CheckNode(it, row, column, 1, marker, tecv);
      return value;
    }
    if (type == ionexns::PROC2) {
      long double dla = l.fraction;
      int il = l.i1;
      long double dion1 = InterpolateTECGrid(dbeta, dla, it1, ih, ib, il, tecv);
      long double dion2 = InterpolateTECGrid(dbeta, dla, it2, ih, ib, il, tecv);
      CheckCell(it1, ib, il, dbeta, dla, 1 - dsec, marker, tecv);
      CheckCell(it2, ib, il, dbeta, dla, dsec, marker, tecv);
      return InterpolateTECTime(dion1, dion2, dsec);
    }
    // PROC3: each map read where the Earth has turned it to by the time of
    // the computation, by the interval's share of a day (not by 360 degrees
    // over the maps, which a file of one map could not divide).
    const long double larot = static_cast<long double>(ihead.interval) * 360 / 86400;
    const Cell l1 = LongitudeCell(Wrap(la + dsec * larot));
    const Cell l2 = LongitudeCell(Wrap(la + (dsec - 1) * larot));
    long double dla1 = l1.fraction, dla2 = l2.fraction;
    int il1 = l1.i1, il2 = l2.i1;
    long double dion1 = InterpolateTECGrid(dbeta, dla1, it1, ih, ib, il1, tecv);
    long double dion2 = InterpolateTECGrid(dbeta, dla2, it2, ih, ib, il2, tecv);
    CheckCell(it1, ib, il1, dbeta, dla1, 1 - dsec, marker, tecv);
    CheckCell(it2, ib, il2, dbeta, dla2, dsec, marker, tecv);
    return InterpolateTECTime(dion1, dion2, dsec);
  }
};

// Sizes the arrays from the header and reads the map section in its fixed
// order of lines, from the stream that the header extractor left at the
// first line after "END OF HEADER": no label is tested.
inline std::istream& operator>>(std::istream& input, IONEXData& hd) {
  hd.ReadMaps(input);
  return input;
}

inline long double IONEXData::CalcSkyLag(long double& secd, long double& beta, long double& la, long double& elev,
                                         int& Unit, int& Type, int& tecv) {
  // Only seconds of day are compared: the day of the maps is not.
  const long double secd1 = EPH(0).GetSecond();
  if (Type < ionexns::PROC1 || Type > ionexns::PROC3) {
    Type = ionexns::PROC3;
    ProgramWarning("SkyLag", "IONEX DELAY TYPE INCORRECT - USING TYPE 3!");
  }
  if (ihead.interval <= 0)
    ProgramError("SkyLag", ("IONEX file" + (ihead.source.empty() ? std::string() : " [" + ihead.source + "]") +
                            " has no usable \"INTERVAL\" between its maps (" + std::to_string(ihead.interval) +
                            " seconds)!!!")
                               .c_str());
  const Cell t = TimeCell(secd, secd1);
  const Cell b = LatitudeCell(beta);
  const Cell l = LongitudeCell(la);
  const long double DIonV = Vertical(Type, t, b, l, la, tecv);

  long double DIonS = DIonV / MappingRoot(elev);
  // Metres of delay on L1 for one TEC unit: 40.3e16 / (1575.42e6)^2.
  if (Unit == ionexns::DIST) DIonS *= static_cast<long double>(0.1623724475119947);
  return DIonS;
}

// A single layer at the first height above a sphere of the base radius.
inline long double IONEXData::MappingRoot(long double elev) {
  if (mapping.set && mapping.elev == elev && mapping.baseR == ihead.BaseR && mapping.hgt == ihead.hgt1)
    return mapping.root;
  const long double pi = 3.141592653589793;
  const long double halfPi = 1.5707963267948966;
  const long double z = halfPi - elev * pi / 180;
  const long double sinzenc =
      static_cast<long double>(ihead.BaseR) / (static_cast<long double>(ihead.BaseR) + ihead.hgt1) * ionexdatadetail::Sine(z);
  // cos(arcsin(s)) = sqrt(1 - s*s): the zenith angle at the layer itself is
  // not needed, and the two library calls cost more than the whole cell.
  const long double root = std::sqrt(1 - sinzenc * sinzenc);
  mapping = {elev, root, ihead.BaseR, ihead.hgt1, true};
  return root;
}
