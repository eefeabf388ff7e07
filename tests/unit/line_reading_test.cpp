// Number reads on lines of any length, in little memory, and on every kind
// of short line, as formatted extraction reads them from a whole line.
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "byte_source.h"
#include "int_parser.h"
#include "scripted_console.h"
#include "stream_console.h"
#include "string_sink.h"
#include "support/input_space.h"

namespace {

// The bytes head, then count copies of fill, then tail, made up as they are
// read: the source never holds the long line itself.
class GeneratedInput final : public ByteSource {
 public:
  GeneratedInput(std::string head, char fill, std::size_t count, std::string tail)
      : head_(std::move(head)), fill_(fill), count_(count), tail_(std::move(tail)) {}

  int peek(InputWait /*wait*/) override {
    if (position_ < head_.size()) {
      return static_cast<unsigned char>(head_[position_]);
    }
    if (position_ - head_.size() < count_) {
      return static_cast<unsigned char>(fill_);
    }
    const std::size_t inTail = position_ - head_.size() - count_;
    return inTail < tail_.size() ? static_cast<unsigned char>(tail_[inTail]) : kEndOfInput;
  }
  int next() override {
    const int byte = peek(kNoWait);
    if (byte != kEndOfInput) {
      ++position_;
    }
    return byte;
  }

 private:
  std::string head_;
  char fill_;
  std::size_t count_;
  std::string tail_;
  std::size_t position_ = 0;
};

// One number read: its result, and the value when that is ok.
struct Read {
  NumberRead result;
  int value;

  bool operator==(const Read&) const = default;
};

void PrintTo(const Read& read, std::ostream* os) {
  switch (read.result) {
    case NumberRead::ok:
      *os << read.value;
      break;
    case NumberRead::notANumber:
      *os << "notANumber";
      break;
    case NumberRead::endOfInput:
      *os << "endOfInput";
      break;
  }
}

Read readOne(Console& console) {
  int value = 0;
  const NumberRead result = console.readNumber(value);
  return {result, result == NumberRead::ok ? value : 0};
}

Read ok(int value) {
  return {NumberRead::ok, value};
}
const Read kNotANumber{NumberRead::notANumber, 0};

constexpr std::size_t kSixteenMegabytes = std::size_t{16} << 20U;
// Far below the line, far above what reading it needs.
constexpr std::size_t kSmallHolding = 256;

struct LongLineCase {
  const char* name;
  char fill;
  std::string head;  // the key that opens the line, then its start
  std::string tail;  // the rest of the line, its end and what follows
  std::vector<Read> reads;
};

void PrintTo(const LongLineCase& c, std::ostream* os) {
  *os << c.name;
}

class LongLine : public testing::TestWithParam<LongLineCase> {};

// After '1' (a key), the line; then a number on the next line, then a key.
TEST_P(LongLine, IsReadInLittleMemoryWithTheUsualResults) {
  const LongLineCase& c = GetParam();
  GeneratedInput input("1" + c.head, c.fill, kSixteenMegabytes, c.tail + "\n8\nk");
  StringSink sink;
  StreamConsole console(input, sink, StreamConsoleMode{});
  ASSERT_EQ(console.readKey(), '1');
  std::vector<Read> reads;
  for (std::size_t i = 0; i < c.reads.size(); ++i) {
    reads.push_back(readOne(console));
  }
  EXPECT_EQ(reads, c.reads);
  EXPECT_EQ(readOne(console), ok(8));
  EXPECT_EQ(console.readKey(), 'k');
  EXPECT_LE(console.heldInputBytes(), kSmallHolding);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LongLine,
    testing::Values(LongLineCase{"BlanksThenNumbers", ' ', "", "3 -4", {ok(3), ok(-4)}},
                    LongLineCase{"NumberThenBlanks", ' ', "5", "", {ok(5)}},
                    LongLineCase{"TabsBetweenNumbers", '\t', "6", "7", {ok(6), ok(7)}},
                    LongLineCase{"LeadingZeros", '0', "-", "12 9", {ok(-12), ok(9)}},
                    LongLineCase{"OnlyZeros", '0', "", "", {ok(0)}},
                    LongLineCase{"Digits", '9', "", " 5", {kNotANumber}},
                    LongLineCase{"DigitsAfterANumber", '1', "2 ", "", {ok(2), kNotANumber}},
                    LongLineCase{"LettersAfterANumber", 'a', "4 ", "5", {ok(4), kNotANumber}}),
    [](const testing::TestParamInfo<LongLineCase>& info) { return info.param.name; });

// Number reads as they are made on a whole line held in memory: skip white
// space, parse, drop the rest of the line on a failure; a line with nothing
// left gives way to the next one. The console must give the same results.
std::vector<Read> readsOfWholeLines(const std::vector<std::string>& lines) {
  std::vector<Read> reads;
  std::size_t line = 0;
  std::size_t position = 0;
  while (line < lines.size()) {
    position = testsupport::skipInputSpace(lines[line], position);
    if (position >= lines[line].size()) {
      ++line;
      position = 0;
      continue;
    }
    int value = 0;
    if (parseInt(lines[line], position, value)) {
      reads.push_back(ok(value));
    } else {
      reads.push_back(kNotANumber);
      ++line;
      position = 0;
    }
  }
  return reads;
}

// Reads numbers from line, then the number 8 of the next line and the key
// after it, and checks them against the reads of the whole line.
void expectSameReadsAsWholeLine(const std::string& line) {
  const std::vector<Read> expected = readsOfWholeLines({line, "8"});
  ScriptedConsole console(line + "\n8\nk");
  std::vector<Read> reads;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    reads.push_back(readOne(console));
  }
  EXPECT_EQ(reads, expected) << "line \"" << line << "\"";
  EXPECT_EQ(console.readKey(), 'k') << "line \"" << line << "\"";
}

TEST(LineReading, TrickyLinesReadAsWholeLines) {
  const std::vector<std::string> lines = {
      "2147483647",
      "2147483648 1",
      "-2147483648 1",
      "-2147483649 1",
      "+2147483647+1",
      "0000000000000000000002147483647 3",
      "-00000000000000000000002147483648 3",
      "000000000002147483648 3",
      "1234567890 12345678901 3",
      // A sign and eleven digits: a text that kept one digit less would read
      // them as a ten-digit int.
      "-12345678901 3",
      "+12345678901 3",
      "-00012345678901 3",
      "99999999999999999999999 3",
      "1-2+3-+4 5",
      "12abc 4",
      "5- 6",
      "7+",
      " \t\v\f\r 4 \t\v\f\r 5 \r",
      std::string("1\0 2", 4),
      "3\xff 4",
      "\xb3\xf3",
      "",
      "   ",
  };
  for (const std::string& line : lines) {
    expectSameReadsAsWholeLine(line);
  }
}

// Every line of up to five characters made of blanks, digits, signs and a
// letter: each way a read can start, go on and fail, next to each other.
TEST(LineReading, EveryShortLineReadsAsTheWholeLine) {
  constexpr std::string_view kAlphabet = " \t019-+a";
  std::vector<std::string> lines = {""};
  for (std::size_t length = 1; length <= 5; ++length) {
    std::vector<std::string> longer;
    for (const std::string& line : lines) {
      if (line.size() == length - 1) {
        for (char c : kAlphabet) {
          longer.push_back(line + c);
        }
      }
    }
    lines.insert(lines.end(), longer.begin(), longer.end());
  }
  for (const std::string& line : lines) {
    expectSameReadsAsWholeLine(line);
    if (testing::Test::HasFailure()) {
      return;  // one line shows the fault; thousands would bury it
    }
  }
}

}  // namespace
