// Reads text as an input stream's getline and its number extractors do,
// through a buffer of its own: the maps of an IONEX file hold a hundred
// thousand numbers or more, and the stream's facet call per character would
// cost several times the rest of the reading. Also stores a number times a
// scale as the product in long double. Uses the standard library only.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "PROGINC/FastPaths.h"
#if SKYLAG_SSE2
#include <emmintrin.h>
#endif

namespace numberscanner {

// Bounds: a number that its caller's bounds (a ScaledStore's) do not hold.
enum class Scan { Ok, End, LongLine, Text, Range, NoLabel, Bounds };

inline bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Powers of ten that a long double of 64 significant bits or more holds
// exactly (5^27 < 2^64), as it holds every number of 19 digits.
inline constexpr bool kExactDecimals = LDBL_MANT_DIG >= 64;
inline constexpr long double kExactPow10[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                              1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                              1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L,
                                              1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

// Stores a whole number m times the map's scale, as the number's long
// double times the scale, where the number lies within the bounds that the
// caller gives (none by default): a file format's field holds only so many
// digits, and a number beyond them is no value of the file.
struct ScaledStore {
  explicit ScaledStore(long double scale, long double low = -std::numeric_limits<long double>::infinity(),
                       long double high = std::numeric_limits<long double>::infinity())
      : value(scale), lowest(low), highest(high) {}

  bool Holds(long double v) const { return v >= lowest && v <= highest; }

  // False, with nothing stored, for a number beyond the bounds.
  bool Put(long double& out, std::uint64_t m, bool negative) const {
    long double v = static_cast<long double>(m);
    if (negative) v = -v;
    if (!Holds(v)) return false;
    out = v * value;
    return true;
  }

  long double value, lowest, highest;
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
class NumberScanner {
 public:
  NumberScanner(std::istream& in, long firstLine)
      : input(in), source(in.rdbuf()), buffer(kChunk + kSlack), begin(0), end(0), drained(source == nullptr),
        ended(!in.good()), line(firstLine), tokenBegin(0), tokenEnd(0) {}

  NumberScanner(const NumberScanner&) = delete;
  NumberScanner& operator=(const NumberScanner&) = delete;

  // getline(buffer, 120): the rest of the current line, which must end
  // within 119 characters; the last line may lack its line end. With a
  // `label`, the line must also hold it, anywhere in those characters (a
  // carriage return before the line end is one of them): a line that does
  // not is left where it is, and gives Scan::NoLabel.
  Scan Line(const char* label = nullptr) {
    if (ended) return Scan::End;
    Ensure(kLineLimit);
    const size_t available = end - begin;
    const size_t searched = available < kLineLimit ? available : kLineLimit;
    const char* from = buffer.data() + begin;
    const char* lineEnd = static_cast<const char*>(std::memchr(from, '\n', searched));
    if (lineEnd == nullptr && available >= kLineLimit) return Scan::LongLine;
    if (lineEnd == nullptr && available == 0) {
      ended = true;
      return Scan::End;
    }
    const size_t length = lineEnd != nullptr ? static_cast<size_t>(lineEnd - from) : available;
    if (label != nullptr && std::string_view(from, length).find(label) == std::string_view::npos) return Scan::NoLabel;
    if (lineEnd != nullptr) {
      begin += length + 1;
      ++line;
      return Scan::Ok;
    }
    begin = end;
    ended = true;
    return Scan::Ok;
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
  // A number that the store's bounds do not hold is taken, not stored, and
  // gives Scan::Bounds.
  Scan Scaled(long double& out, const ScaledStore& scale) {
    if (ended || !SkipSpace()) return Fail();
    std::uint64_t m;
    bool negative;
    if (PlainInteger(m, negative)) return scale.Put(out, m, negative) ? Scan::Ok : Scan::Bounds;
    long double v = 0;
    const Scan scan = General(v);
    if (scan != Scan::Ok) return scan;
    if (!scale.Holds(v)) return Scan::Bounds;
    out = v * scale.value;
    return scan;
  }

  // `count` numbers, as `count` calls of Scaled would read them, into
  // element(0) to element(count - 1). Plain integers between white space
  // are found thirty-two characters at a time with SSE2, which halves the
  // time of reading a day's maps (Linux x86-64); every other token, the
  // tokens near the end of the buffer, and every token where SSE2 is not,
  // go one by one through Scaled.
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
        const std::uint64_t m = run <= 4 ? FourDigits(static_cast<std::uint32_t>(digits) << (8 * (4 - run)))
                                         : EightDigits(digits << (8 * (8 - run)));
        if (!scale.Put(element(k), m, false)) {  // beyond the bounds: reported by Scaled, on its own line
          pos = start;
          general = true;
          break;
        }
        tokenBegin = begin + start;  // Token() gives what the plain path's Take would
        tokenEnd = tokenBegin + run;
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
  // buffer, cannot go on a number. Takes it only then.
  bool PlainInteger(std::uint64_t& m, bool& negative) {
    const char* from = buffer.data() + begin;
    const char* last = buffer.data() + end;
    const char* c = from;
    negative = *c == '-';
    if (*c == '-' || *c == '+') ++c;
    const char* digits = c;
    m = 0;
    while (c < last && IsDigit(*c) && c - digits < 19) m = m * 10 + static_cast<unsigned>(*c++ - '0');
    if (c == digits || c == last || IsDigit(*c) || *c == '.' || *c == 'e' || *c == 'E') return false;
    Take(from, c);
    return true;
  }

#if SKYLAG_SSE2 && SKYLAG_LITTLE_ENDIAN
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
#endif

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
  bool SkipSpace() {
    for (;;) {
      const char* from = buffer.data() + begin;
      const char* last = buffer.data() + end;
      const char* c = from;
      for (;;) {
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

}  // namespace numberscanner
