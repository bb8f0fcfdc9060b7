// A stream buffer that lets an input that can be read only once (a pipe) be
// read twice from its start: it keeps what is read from its source until it
// is told to replay, hands that out again, then reads on from the source.
// Uses the standard library only.
#pragma once

#include <cstddef>
#include <streambuf>
#include <vector>

class ReplayBuffer : public std::streambuf {
 public:
  // Keeps at most `keepAtMost` characters: a reader that asks for more
  // while they are kept meets the end of its input instead.
  ReplayBuffer(std::streambuf& from, std::size_t keepAtMost) : source(from), limit(keepAtMost) {}

  ReplayBuffer(const ReplayBuffer&) = delete;
  ReplayBuffer& operator=(const ReplayBuffer&) = delete;

  // The next read is the first character read from the source; nothing is
  // kept from then on. Called once.
  void Replay() {
    replaying = true;
    setg(kept.data(), kept.data(), kept.data() + kept.size());
  }

  // A reader asked for more than the characters that may be kept, and the
  // source had more.
  bool Overrun() const { return overrun; }

  // No seeking: a stream over it gives -1 for its position, as on a pipe.

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    return replaying ? ReadOn() : Keep();
  }

 private:
  // Whole chunks keep the cost of a read per character away.
  static constexpr std::size_t kChunk = std::size_t{1} << 16;

  std::streambuf& source;
  const std::size_t limit;
  std::vector<char> kept;
  bool replaying = false;
  bool overrun = false;

  int_type Keep() {
    const std::size_t had = kept.size();
    if (had == limit) {
      if (!traits_type::eq_int_type(source.sgetc(), traits_type::eof())) overrun = true;
      return traits_type::eof();
    }
    const std::size_t room = limit - had < kChunk ? limit - had : kChunk;
    kept.resize(had + room);
    const std::streamsize got = source.sgetn(kept.data() + had, static_cast<std::streamsize>(room));
    kept.resize(had + static_cast<std::size_t>(got > 0 ? got : 0));
    if (kept.size() == had) return traits_type::eof();
    // From the start, so that what was handed out can be put back.
    setg(kept.data(), kept.data() + had, kept.data() + kept.size());
    return traits_type::to_int_type(*gptr());
  }

  // The kept characters have been handed out again and are let go: one
  // chunk at a time from here on.
  int_type ReadOn() {
    if (kept.size() != kChunk) std::vector<char>(kChunk).swap(kept);
    const std::streamsize got = source.sgetn(kept.data(), static_cast<std::streamsize>(kChunk));
    if (got <= 0) {
      setg(kept.data(), kept.data(), kept.data());
      return traits_type::eof();
    }
    setg(kept.data(), kept.data(), kept.data() + got);
    return traits_type::to_int_type(*gptr());
  }
};
