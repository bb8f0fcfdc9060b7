// Text of the delay table: numbers in fixed notation written exactly as an
// output stream writes them, into one buffer that stands in for the stream's
// own while the table is written. A day at one-second steps has 86400 rows
// of five numbers; the stream's formatting (a printf call, a locale facet and
// a padding pass per number) would cost many times the model. Uses the
// standard library only.
//
// The exact path reads the bytes of the x87 format and scales its
// significand in 128 bits; elsewhere the stream formats every number itself.
// Through the stream a day's IONEX table at one-second steps takes 2.2 to
// 2.5 times as long (Linux x86-64, the whole run).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <ios>
#include <locale>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "PROGINC/FastPaths.h"

namespace tablewriterdetail {

inline constexpr bool kExactPath = SKYLAG_X87_LONG_DOUBLE && SKYLAG_UINT128;

// Longest field of the exact path, blanks included, and the room it takes:
// a field is written within its width, after blanks over the whole room.
inline constexpr int kMaxFieldWidth = 64;
inline constexpr int kFieldRoom = kMaxFieldWidth;

#if SKYLAG_X87_LONG_DOUBLE && SKYLAG_UINT128

inline constexpr std::uint64_t kPow10[] = {1ULL,
                                           10ULL,
                                           100ULL,
                                           1000ULL,
                                           10000ULL,
                                           100000ULL,
                                           1000000ULL,
                                           10000000ULL,
                                           100000000ULL,
                                           1000000000ULL,
                                           10000000000ULL,
                                           100000000000ULL,
                                           1000000000000ULL,
                                           10000000000000ULL,
                                           100000000000000ULL,
                                           1000000000000000ULL,
                                           10000000000000000ULL,
                                           100000000000000000ULL,
                                           1000000000000000000ULL,
                                           10000000000000000000ULL};
inline constexpr int kMaxPrecision = 19;

// "00" to "99", two characters each.
struct DigitPairs {
  char text[200];
  constexpr DigitPairs() : text{} {
    for (int i = 0; i < 100; ++i) {
      text[2 * i] = static_cast<char>('0' + i / 10);
      text[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
  }
};
inline constexpr DigitPairs kDigitPairs{};

// Number of decimal digits of v, at least one.
inline int DigitCount(std::uint64_t v) {
  v |= 1;  // the same count, and 0 counts one digit
  const int bits = 64 - fastpaths::LeadingZeros(v);
  const int guess = (bits * 1233) >> 12;  // 1233 / 4096 is just above log10(2)
  return guess + 1 - (v < kPow10[guess] ? 1 : 0);
}

// Writes the lowest `count` digits of v (zero-filled) to end just before
// `end` and returns v without them.
inline std::uint64_t PutLowDigits(char*& end, std::uint64_t v, int count) {
  for (; count >= 2; count -= 2) {
    end -= 2;
    std::memcpy(end, kDigitPairs.text + 2 * (v % 100), 2);
    v /= 100;
  }
  if (count == 1) {
    *--end = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  return v;
}

// Writes `digits` with a point before its last `precision` ones (and a zero
// before the point when nothing else stands there), a minus sign when
// `negative`, right-aligned in blanks in `width`, with at least `Blanks`
// blanks before it. Writes up to kFieldRoom characters at out and returns
// the end of the field. (`Blanks` is a template argument, so that each
// caller's test of the width is folded when it is compiled.)
//
// PutNumber, and the writer's Room and Text, are always inlined. The program
// is one translation unit, and GCC stops inlining once the whole unit has
// grown by its budget: code added anywhere (Column and its stream path) left
// these as calls of their own, and a day's Klobuchar table at one-second
// steps took 11% more instructions (118.6 million against 107.2), a day's
// IONEX table 4% more.
template <int Blanks = 0>
SKYLAG_ALWAYS_INLINE inline char* PutNumber(char* out, std::uint64_t digits, bool negative, int width,
                                            int precision) {
  const int count = DigitCount(digits);
  const int whole = count > precision ? count - precision : 1;
  const int length = (negative ? 1 : 0) + whole + (precision > 0 ? 1 + precision : 0);
  char* const end = out + (width >= length + Blanks ? width : length + Blanks);
  std::memset(out, ' ', kMaxFieldWidth);
  char* at = end;
  digits = PutLowDigits(at, digits, precision);
  if (precision > 0) *--at = '.';
  PutLowDigits(at, digits, whole);
  if (negative) *--at = '-';
  return end;
}

// v in fixed notation with `precision` decimals, as printf's "%.*Lf" writes
// it and so as the stream does: the exact decimal value of the binary one,
// rounded to nearest with ties to even (0.125 with two decimals is 0.12),
// the sign kept on values that round to zero and on -0, then right-aligned
// in blanks in `width`. The value is m * 2^e with its 64-bit significand m;
// m * 10^precision fits in 128 bits, so one shift and a look at the bits
// shifted out round it exactly. Writes up to kFieldRoom characters at out
// and returns the end of the field, or nullptr when the value needs the
// stream: not finite, or 2^64 or more once scaled, or a precision or width
// beyond this path. With `Blanks` 1 a text that fills the width or runs past
// it gets one blank before it.
template <int Blanks = 0>
inline char* FormatFixed(char* out, long double v, int width, int precision) {
  if (precision < 0 || precision > kMaxPrecision || width > kMaxFieldWidth) return nullptr;
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &v, 10);  // the x87 format: 64-bit significand, sign and 15-bit exponent
  std::uint64_t m;
  std::uint16_t signExponent;
  std::memcpy(&m, bytes, 8);
  std::memcpy(&signExponent, bytes + 8, 2);
  const bool negative = (signExponent & 0x8000) != 0;
  const int biased = signExponent & 0x7fff;
  if (biased == 0x7fff) return nullptr;                  // infinite or not a number
  if (biased != 0 && (m >> 63) == 0) return nullptr;     // unnormal: no arithmetic makes one
  const int e = (biased == 0 ? 1 : biased) - 16383 - 63;  // subnormals share the lowest exponent
  if (e > 0) return nullptr;                              // 2^64 or more

  using u128 = unsigned __int128;
  const u128 scaled = static_cast<u128>(m) * kPow10[precision];
  const int shift = -e;
  u128 q;
  if (shift == 0) {
    q = scaled;
  } else if (shift < 128) {
    q = scaled >> shift;
    const u128 rest = scaled & ((static_cast<u128>(1) << shift) - 1);
    const u128 half = static_cast<u128>(1) << (shift - 1);
    if (rest > half || (rest == half && (q & 1) != 0)) ++q;
  } else {
    // scaled / 2^shift is below 1: above one half only when the shift is 128.
    q = shift == 128 && scaled > (static_cast<u128>(1) << 127) ? 1 : 0;
  }
  if ((q >> 64) != 0) return nullptr;
  return PutNumber<Blanks>(out, static_cast<std::uint64_t>(q), negative, width, precision);
}

// v as the stream writes an unsigned integer in `width`, blank fill; writes
// up to kFieldRoom characters at out and returns the end, or nullptr for a
// wider field.
inline char* FormatUnsigned(char* out, std::uint64_t v, int width) {
  return width > kMaxFieldWidth ? nullptr : PutNumber(out, v, false, width, 0);
}
#else
template <int Blanks = 0>
inline char* FormatFixed(char*, long double, int, int) { return nullptr; }
inline char* FormatUnsigned(char*, std::uint64_t, int) { return nullptr; }
#endif

// True when the text of v in fixed notation with `precision` decimals is
// surely shorter than `width`: at most width - 3 whole digits before the
// decimals and their point, even once rounded up, leave room for a sign and
// a blank. False for values that are not finite.
inline bool ShorterThan(long double v, int width, int precision) {
  const int whole = width - 3 - (precision > 0 ? precision + 1 : 0);
  if (whole < 0) return false;
  long double bound = 1;
  for (int k = 0; k < whole; ++k) bound *= 10;
  return std::fabs(v) < bound;
}

// Holds what the table writes and hands it on to the stream's own buffer in
// large pieces, when full and when the stream is flushed. Everything written
// to the stream meanwhile (a report in the middle of the table) goes through
// it too, so the order stays; an error report on standard error flushes it
// first, as standard error is tied to standard output, and so does the end
// of the process (the library flushes the standard streams at exit).
class TableBuffer : public std::streambuf {
 public:
  explicit TableBuffer(std::streambuf* next) : target(next) { setp(text, text + sizeof text); }
  ~TableBuffer() override { Drain(); }
  TableBuffer(const TableBuffer&) = delete;
  TableBuffer& operator=(const TableBuffer&) = delete;

  // Room for n characters at the put position, n at most kMaxRow; nullptr
  // when the next buffer took less of the text handed on to make it.
  char* Room(size_t n) {
    if (static_cast<size_t>(epptr() - pptr()) < n && !Drain()) return nullptr;
    return pptr();
  }
  void Advance(char* to) { pbump(static_cast<int>(to - pptr())); }

  // A row of the table fits many times.
  static constexpr size_t kMaxRow = 4 * kMaxFieldWidth;

  // Hands the held text on; false when the next buffer took less.
  bool Drain() {
    const std::streamsize n = pptr() - pbase();
    const bool whole = n == 0 || target->sputn(pbase(), n) == n;
    setp(text, text + sizeof text);
    return whole;
  }

 protected:
  int_type overflow(int_type c) override {
    if (!Drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }
  int sync() override { return Drain() && target->pubsync() == 0 ? 0 : -1; }

 private:
  std::streambuf* target;
  char text[1 << 16];
};

}  // namespace tablewriterdetail

// Writes the table's fields on a stream as `stream << std::fixed <<
// std::setw(width) << std::setprecision(precision) << value` would, and
// leaves the stream's notation and precision as those statements do, so that
// whatever else writes on it reads the same state. The text goes into a
// buffer of its own installed in the stream for the writer's lifetime; the
// stream gets its buffer back, the text handed on, when the writer ends.
// A stream whose fill, adjustment, sign or point flags, locale, tie or
// unit buffering are not the initial ones, and a value the exact path does
// not take, are written by the stream itself.
class TableWriter {
 public:
  explicit TableWriter(std::ostream& os) : stream(os), buffer(nullptr), previous(nullptr) {
    const std::ios_base::fmtflags special =
        std::ios_base::showpos | std::ios_base::showpoint | std::ios_base::left | std::ios_base::internal |
        std::ios_base::unitbuf;
    const bool plain = tablewriterdetail::kExactPath && os.fill() == ' ' && (os.flags() & special) == 0 &&
                       os.tie() == nullptr && os.getloc() == std::locale::classic() && os.rdbuf() != nullptr;
    if (!plain) return;
    buffer = new tablewriterdetail::TableBuffer(os.rdbuf());
    const std::ios_base::iostate state = os.rdstate();
    previous = os.rdbuf(buffer);  // which clears the state
    os.clear(state);
  }
  ~TableWriter() {
    if (buffer == nullptr) return;
    const bool whole = buffer->Drain();
    const std::ios_base::iostate state = stream.rdstate();
    stream.rdbuf(previous);
    stream.clear(state | (whole ? std::ios_base::goodbit : std::ios_base::badbit));
    delete buffer;
  }
  TableWriter(const TableWriter&) = delete;
  TableWriter& operator=(const TableWriter&) = delete;

  // True when the fields are written by the exact path.
  bool Direct() const { return buffer != nullptr; }
  std::ostream& Stream() { return stream; }

  void Fixed(long double value, int width, int precision) {
    if (!Exact<0>(value, width, precision)) stream << std::setw(width) << value;
  }
  // A double widens to long double exactly, so its text is the same; the
  // stream path writes it as a double all the same.
  void Fixed(double value, int width, int precision) {
    if (buffer == nullptr) {
      stream << std::fixed << std::setw(width) << std::setprecision(precision) << value;
      return;
    }
    Fixed(static_cast<long double>(value), width, precision);
  }

  // A column of a row after another number: as Fixed, but a text that fills
  // the width or runs past it is written after one blank, so that it never
  // runs into the column before it (a delay of 10^10 m, a second of day
  // past 99999.9). Every text shorter than the width is Fixed's.
  void Column(long double value, int width, int precision) {
    if (!Exact<1>(value, width, precision)) StreamColumn(value, width);
  }
  void Column(double value, int width, int precision) {
    if (buffer != nullptr) return Column(static_cast<long double>(value), width, precision);
    stream << std::fixed << std::setprecision(precision);
    StreamColumn(value, width);
  }

  void Unsigned(std::uint32_t value, int width) {
    if (char* room = Room(tablewriterdetail::kFieldRoom)) {
      char* end = tablewriterdetail::FormatUnsigned(room, value, width);
      if (end != nullptr) {
        buffer->Advance(end);
        return;
      }
    }
    stream << std::setw(width) << value;
  }

  // Always inlined, as PutNumber is (see there).
  SKYLAG_ALWAYS_INLINE void Text(const char* text, size_t length) {
    char* to = length <= tablewriterdetail::TableBuffer::kMaxRow ? Room(length) : nullptr;
    if (to != nullptr) {
      std::memcpy(to, text, length);
      buffer->Advance(to + length);
      return;
    }
    stream.write(text, static_cast<std::streamsize>(length));
  }

 private:
  // Room in the writer's buffer while the stream is good. Text that the
  // stream's buffer does not take all of leaves the stream bad there and
  // then, as a write of the stream's own would: the later fields go to the
  // bad stream, which drops them, so no row follows a gap. Always inlined,
  // as PutNumber is (see there).
  SKYLAG_ALWAYS_INLINE char* Room(size_t n) {
    if (buffer == nullptr || !stream.good()) return nullptr;
    char* to = buffer->Room(n);
    if (to == nullptr) stream.setstate(std::ios_base::badbit);
    return to;
  }

  // Sets fixed notation and the precision, as the statements do, and writes
  // the field by the exact path, after at least `Blanks` blanks; false where
  // the stream must write it.
  template <int Blanks>
  bool Exact(long double value, int width, int precision) {
    stream.setf(std::ios_base::fixed, std::ios_base::floatfield);
    stream.precision(precision);
    char* room = Room(tablewriterdetail::kFieldRoom);
    char* end = room != nullptr ? tablewriterdetail::FormatFixed<Blanks>(room, value, width, precision) : nullptr;
    if (end == nullptr) return false;
    buffer->Advance(end);
    return true;
  }

  // The stream writes the column, in its own notation and precision; its
  // text is formed apart first only where it may fill the width.
  template <class T>
  void StreamColumn(T value, int width) {
    if (!tablewriterdetail::ShorterThan(value, width, static_cast<int>(stream.precision()))) {
      std::ostringstream text;
      text.imbue(stream.getloc());
      text.flags(stream.flags());
      text.precision(stream.precision());
      text << value;
      if (text.str().size() >= static_cast<size_t>(width)) {
        stream << ' ' << value;
        return;
      }
    }
    stream << std::setw(width) << value;
  }

  std::ostream& stream;
  tablewriterdetail::TableBuffer* buffer;
  std::streambuf* previous;
};
