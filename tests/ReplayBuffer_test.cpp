// The replaying stream buffer: what is read before the replay is read again,
// then the rest of the source, character for character; what it keeps is
// bounded; it cannot seek.
#include "PROGINC/ReplayBuffer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <istream>
#include <random>
#include <sstream>
#include <string>

namespace {

constexpr std::size_t kChunk = std::size_t{1} << 16;

// Every byte value, line ends and NUL among them, in no order.
std::string Bytes(std::size_t n) {
  std::mt19937 random(7);
  std::string text(n, '\0');
  for (char& c : text) c = static_cast<char>(random() & 0xFF);
  return text;
}

// All that is left, in reads of `piece` characters.
std::string ReadAll(std::streambuf& buffer, std::size_t piece) {
  std::string all, part(piece, '\0');
  for (std::streamsize got; (got = buffer.sgetn(&part[0], static_cast<std::streamsize>(piece))) > 0;)
    all.append(part, 0, static_cast<std::size_t>(got));
  return all;
}

}  // namespace

TEST(ReplayBuffer, ReplaysWhatWasReadThenReadsOnFromTheSource) {
  const std::string text = Bytes(5 * kChunk + 123);
  const std::size_t before[] = {0, 1, kChunk - 1, kChunk, kChunk + 1, 3 * kChunk + 5};
  const std::size_t pieces[] = {1, 7, kChunk, 3 * kChunk};
  for (std::size_t read : before) {
    for (std::size_t piece : pieces) {
      SCOPED_TRACE("replay after " + std::to_string(read) + " characters, then reads of " + std::to_string(piece));
      std::stringbuf source(text);
      ReplayBuffer replay(source, 1 << 30);
      // Read character by character, as getline reads.
      std::istream in(&replay);
      std::string first;
      for (std::size_t k = 0; k < read; ++k) first += static_cast<char>(in.get());
      EXPECT_EQ(first, text.substr(0, read));
      replay.Replay();
      EXPECT_FALSE(replay.Overrun());
      EXPECT_TRUE(ReadAll(replay, piece) == text);
    }
  }
}

TEST(ReplayBuffer, ReaderMeetsTheEndAtTheLimitAndOverrunTellsWhetherTheSourceHadMore) {
  struct LimitCase {
    std::size_t size, limit;
    bool overrun;
  };
  const LimitCase cases[] = {{1000, 100, true}, {100, 100, false}, {99, 100, false}, {3 * kChunk, kChunk + 1, true},
                             {1, 0, true}, {0, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " characters, limit " + std::to_string(c.limit));
    const std::string text = Bytes(c.size);
    std::stringbuf source(text);
    ReplayBuffer replay(source, c.limit);
    EXPECT_TRUE(ReadAll(replay, 7) == text.substr(0, c.limit));
    EXPECT_EQ(replay.Overrun(), c.overrun);
    // The source is not lost: it is all there after the replay.
    replay.Replay();
    EXPECT_TRUE(ReadAll(replay, 7) == text);
  }
}

// A stream over it gives -1 for its position, as a stream over a pipe does,
// before the replay and after it.
TEST(ReplayBuffer, CannotSeek) {
  std::stringbuf source("line 1\nline 2\n");
  ReplayBuffer replay(source, 100);
  std::istream in(&replay);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(in.tellg(), std::streampos(-1));
  replay.Replay();
  std::istream again(&replay);
  EXPECT_EQ(again.tellg(), std::streampos(-1));
  again.seekg(0, std::ios::end);
  EXPECT_TRUE(again.fail());
}
