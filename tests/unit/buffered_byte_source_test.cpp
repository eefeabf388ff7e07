// The buffer every platform's plain input shares, over a scripted platform
// side: blocks as readMore hands them over, waits as waitForBytes answers.
#include "buffered_byte_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "key_codes.h"

namespace {

// Hands over one scripted block per read; an empty block is the end of
// input, and a block "!" a failed read. Counts the calls of both hooks.
class ScriptedBlocks final : public BufferedByteSource {
 public:
  explicit ScriptedBlocks(std::deque<std::string> blocks) : blocks_(std::move(blocks)) {}

  bool ready = true;  // what waitForBytes answers
  int reads = 0;
  int waits = 0;
  InputWait lastWait{};

 private:
  // Each call uses up one block whole, even when room is smaller and only its first bytes are
  // copied, so scripted blocks must fit the room the base class offers.
  std::size_t readMore(std::span<unsigned char> room) override {
    ++reads;
    if (blocks_.empty()) {
      // A read past the script fails the test, so the script also bounds how often the source may
      // read; the 0 lets the test run on as at an end of input.
      ADD_FAILURE() << "read again after the end of input";
      return 0;
    }
    const std::string block = blocks_.front();
    blocks_.pop_front();
    if (block == "!") {
      throw InputError("cannot read standard input: Input/output error");
    }
    const std::size_t count = std::min(block.size(), room.size());
    std::copy_n(block.begin(), count, room.begin());
    return count;
  }
  // Answers at once without sleeping, so a test that passes a wait costs no time.
  bool waitForBytes(InputWait wait) override {
    ++waits;
    lastWait = wait;
    return ready;
  }

  std::deque<std::string> blocks_;
};

TEST(BufferedByteSource, HandsOverTheBlocksInOrderByteByByteOrWhole) {
  ScriptedBlocks source({"abc", "de", ""});
  EXPECT_EQ(source.arrived(), "") << "nothing is read before it is asked for";
  EXPECT_EQ(source.peek(kWaitForever), 'a');
  EXPECT_EQ(source.peek(kWaitForever), 'a') << "peek takes nothing";
  EXPECT_EQ(source.arrived(), "abc");
  source.consume(2);
  EXPECT_EQ(source.arrived(), "c");
  source.consume(5);  // more than has arrived takes what has
  EXPECT_EQ(source.arrived(), "");
  EXPECT_EQ(source.next(), 'd');
  EXPECT_EQ(source.next(), 'e');
  // Two reads so far, "abc" and "de": the empty block is fetched only when next() finds nothing
  // held.
  EXPECT_EQ(source.reads, 2);
  EXPECT_EQ(source.next(), kEndOfInput);
  EXPECT_EQ(source.peek(kNoWait), kEndOfInput);
  EXPECT_EQ(source.next(), kEndOfInput) << "the end is for good";
  EXPECT_EQ(source.reads, 3);
  EXPECT_EQ(source.waits, 0) << "no wait where bytes were asked for without one";
}

TEST(BufferedByteSource, BytesAboveAsciiAreNotNegative) {
  // Where char is signed, 0xf3 would widen to -13 and 0xff to -1 unless the bytes are taken as
  // unsigned.
  ScriptedBlocks source({"\xf3\xff"});
  EXPECT_EQ(source.next(), 0xf3);
  EXPECT_EQ(source.peek(kNoWait), 0xff);
}

TEST(BufferedByteSource, AFailedReadThrowsOnceAndEndsTheInput) {
  // The failure has a block of its own, so x is delivered before the throw; the script is then
  // empty, and another read would add a failure.
  ScriptedBlocks source({"x", "!"});
  EXPECT_EQ(source.next(), 'x');
  EXPECT_THROW(source.next(), InputError);
  EXPECT_EQ(source.next(), kEndOfInput);
  EXPECT_EQ(source.peek(kNoWait), kEndOfInput);
  EXPECT_EQ(source.reads, 2) << "a failed input is never read again";
}

TEST(BufferedByteSource, PeekWithAWaitAsksThePlatformAndReadsOnlyWhatIsReady) {
  ScriptedBlocks source({"q"});
  source.ready = false;
  EXPECT_EQ(source.peek(InputWait{50}), ByteSource::kTimeout);
  EXPECT_EQ(source.lastWait, InputWait{50});
  EXPECT_EQ(source.peek(kNoWait), ByteSource::kTimeout);
  EXPECT_EQ(source.lastWait, kNoWait);
  EXPECT_EQ(source.reads, 0) << "a read before the bytes are there would block";
  source.ready = true;
  EXPECT_EQ(source.peek(kNoWait), 'q');
  // Taken once q is held: the peeks before it had to ask the platform, and from here on the count
  // must stand still.
  const int waits = source.waits;
  EXPECT_EQ(source.peek(InputWait{50}), 'q');
  EXPECT_EQ(source.waits, waits) << "bytes already held need no wait";
}

}  // namespace
