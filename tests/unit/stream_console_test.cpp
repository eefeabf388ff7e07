// The console's input rules, run on in-memory input: script mode (keys are
// bytes, numbers come from whole lines) and terminal mode (decoded keys,
// edited and echoed lines).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <new>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scripted_console.h"
#include "string_byte_source.h"
#include "support/counting_allocator.h"

namespace {

// One step of a session: read a key, or read a number.
struct Step {
  enum Kind { key, number } kind;
  int expectedKey = 0;                       // for key
  NumberRead expectedRead = NumberRead::ok;  // for number
  int expectedValue = 0;                     // for number, when ok
};

Step key(int code) {
  return {Step::key, code, NumberRead::ok, 0};
}
Step number(int value) {
  return {Step::number, 0, NumberRead::ok, value};
}
Step notANumber() {
  return {Step::number, 0, NumberRead::notANumber, 0};
}
Step endOfNumbers() {
  return {Step::number, 0, NumberRead::endOfInput, 0};
}

struct InputCase {
  const char* name;
  std::string input;
  bool terminal;
  std::vector<Step> steps;
};

class ConsoleInput : public testing::TestWithParam<InputCase> {};

TEST_P(ConsoleInput, DeliversKeysAndNumbersInOrder) {
  const InputCase& c = GetParam();
  ScriptedConsole console(c.input, c.terminal);
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    const Step& step = c.steps[i];
    if (step.kind == Step::key) {
      EXPECT_EQ(console.readKey(), step.expectedKey) << "step " << i;
    } else {
      int value = -999;
      EXPECT_EQ(console.readNumber(value), step.expectedRead) << "step " << i;
      if (step.expectedRead == NumberRead::ok) {
        EXPECT_EQ(value, step.expectedValue) << "step " << i;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, ConsoleInput,
    testing::Values(
        InputCase{"KeyNumberKeyKey", "13\nxq", false, {key('1'), number(3), key('x'), key('q')}},
        InputCase{"TwoNumbersOnOneLine", "5 7\nk", false, {number(5), number(7), key('k')}},
        InputCase{"KeysSkipNumbersLeftOnTheLine",
                  "5 7\nkm",
                  false,
                  {number(5), key('k'), number(7), key('m')}},
        InputCase{"BlankLinesBeforeANumber", "\n\n  \n 9\nz", false, {number(9), key('z')}},
        InputCase{"TextAfterANumberFailsTheNextRead",
                  "12abc\n4\n",
                  false,
                  {number(12), notANumber(), number(4)}},
        InputCase{"FailedReadDropsTheRestOfItsLine", "x 5\n6\n", false, {notANumber(), number(6)}},
        InputCase{"OutOfRangeIsNotANumber",
                  "2147483648\n-2147483648\n",
                  false,
                  {notANumber(), number(-2147483647 - 1)}},
        InputCase{
            "LastLineWithoutLineEnd", "7", false, {number(7), endOfNumbers(), key(kEndOfInput)}},
        InputCase{
            "EndOfInputIsLasting", "", false, {key(kEndOfInput), endOfNumbers(), key(kEndOfInput)}},
        InputCase{"ScriptModeKeysAreSingleBytes",
                  "\x1b[A\xc3\xb3",
                  false,
                  {key(27), key('['), key('A'), key(0xc3), key(0xb3)}},
        // A session file saved with Windows line ends: CR LF is one line end
        // and one key, as Enter is at a console; a lone CR or LF is a key.
        InputCase{"ScriptCrLfIsOneKey", "\r\nq", false, {key('\r'), key('q')}},
        InputCase{"ScriptLoneCrIsOneKey", "\rq", false, {key('\r'), key('q')}},
        InputCase{"ScriptCrCrLfIsTwoKeys", "\r\r\nq", false, {key('\r'), key('\r'), key('q')}},
        InputCase{"ScriptLfCrIsTwoKeys", "\n\rq", false, {key('\n'), key('\r'), key('q')}},
        InputCase{"ScriptLfLfIsTwoKeys", "\n\nq", false, {key('\n'), key('\n'), key('q')}},
        InputCase{"ScriptNumberLinesEndInCrLf",
                  "13\r\n\r\n4 5\r\nq",
                  false,
                  {key('1'), number(3), key('\r'), number(4), key('q'), number(5)}},
        InputCase{"ScriptCrLfKeyBeforeANumber",
                  "\r\n5\r\n\r\n",
                  false,
                  {key('\r'), number(5), key('\r'), key(kEndOfInput)}},
        InputCase{"ScriptCrLfKeyBeforeAFailedRead",
                  "\r\nx\r\n7\r\n",
                  false,
                  {key('\r'), notANumber(), number(7), endOfNumbers()}},
        InputCase{"TerminalCrLfIsTwoKeys", "\r\nq", true, {key('\r'), key('\n'), key('q')}},
        InputCase{"TerminalArrowIsOneKeyAbove127", "\x1b[Aq", true, {key(0x80 | 'A'), key('q')}},
        InputCase{"TerminalFunctionKeyIsOneKey",
                  "\x1b[15~\x1bOPw",
                  true,
                  {key(0x80 | '~'), key(0x80 | 'P'), key('w')}},
        InputCase{"TerminalLoneEscIsEsc", "\x1b", true, {key(27), key(kEndOfInput)}},
        InputCase{"TerminalUtf8CharacterIsOneKey", "\xc3\xb3x", true, {key(0xc3), key('x')}},
        InputCase{"TerminalBackspaceEditsTheNumber",
                  "12\x7f"
                  "3\n",
                  true,
                  {number(13)}},
        InputCase{
            "TerminalBackspaceTakesBackAWindows1250Letter", "12\xb3\x7f\n", true, {number(12)}},
        InputCase{"TerminalBackspaceTakesBackAUtf8Letter", "12\xc5\x82\x7f\n", true, {number(12)}},
        InputCase{"TerminalCtrlUKillsTheLine",
                  "99\x15"
                  "4\n",
                  true,
                  {number(4)}},
        InputCase{"TerminalArrowInsideANumberIsIgnored",
                  "1\x1b[D"
                  "2\n",
                  true,
                  {number(12)}},
        InputCase{"TerminalCtrlDCancelsOnlyThatRead",
                  "\x04"
                  "k5\n",
                  true,
                  {endOfNumbers(), key('k'), number(5)}}),
    [](const testing::TestParamInfo<InputCase>& info) { return info.param.name; });

// A line too long for memory: every allocation fails while it is read.
struct LineBeyondMemoryCase {
  const char* name;
  bool terminal;
  const char* lineEnd;
  std::string echoed;  // at a terminal: the line end alone, nothing of the line
};

void PrintTo(const LineBeyondMemoryCase& c, std::ostream* os) {
  *os << c.name;
}

class LineBeyondMemory : public testing::TestWithParam<LineBeyondMemoryCase> {};

TEST_P(LineBeyondMemory, IsSkippedToItsLineEndAndNothingOfItIsKept) {
#if !COUNTING_ALLOCATOR_ACTIVE
  GTEST_SKIP() << "needs the counting operator new, which the address sanitizer replaces";
#endif
  const LineBeyondMemoryCase& c = GetParam();
  std::string line;
  for (int i = 0; i < 5000; ++i) {
    line += "1 ";
  }
  // Were anything of the line kept, the number read after the key would
  // take it; were the line read as keys, the key would be a 1 or a blank.
  ScriptedConsole console(line + c.lineEnd + "k5" + c.lineEnd, c.terminal);
  console.write("prompt: ");
  console.flush();
  int value = -1;
  testsupport::allocationsBeforeFailure = 0;
  EXPECT_THROW(console.readNumber(value), std::bad_alloc);
  testsupport::allocationsBeforeFailure = -1;
  EXPECT_EQ(value, -1);
  EXPECT_EQ(console.heldInputBytes(), 0U);
  EXPECT_EQ(console.output(), "prompt: " + c.echoed);
  EXPECT_EQ(console.readKey(), 'k');
  EXPECT_EQ(console.readNumber(value), NumberRead::ok);
  EXPECT_EQ(value, 5);
}

INSTANTIATE_TEST_SUITE_P(Modes, LineBeyondMemory,
                         testing::Values(LineBeyondMemoryCase{"Script", false, "\n", ""},
                                         LineBeyondMemoryCase{"Terminal", true, "\r", "\n"}),
                         [](const testing::TestParamInfo<LineBeyondMemoryCase>& info) {
                           return info.param.name;
                         });

TEST(ConsoleOutput, TerminalModeEchoesTypedNumberAndEdits) {
  ScriptedConsole console(
      "4\x7f"
      "56\n",
      /*terminalInput=*/true);
  console.write("prompt: ");
  int value = 0;
  ASSERT_EQ(console.readNumber(value), NumberRead::ok);
  EXPECT_EQ(value, 56);
  EXPECT_EQ(console.output(), "prompt: 4\b \b56\n");
}

// Keeps every write it is given apart.
class WriteRecordingSink final : public OutputSink {
 public:
  void put(std::string_view text) override { writes.emplace_back(text); }
  std::vector<std::string> writes;
};

// A line that arrives whole, as a paste does, is echoed with one write:
// not one per byte, and with the same result on the screen.
TEST(ConsoleOutput, TerminalModeEchoesWhatHasArrivedInOneWrite) {
  StringByteSource input(
      "4\x7f"
      "5 6\x1b[D7\n");
  StringSink screen;
  WriteRecordingSink echo;
  StreamConsole console(input, screen, StreamConsoleMode{true, false, &echo});
  int value = 0;
  ASSERT_EQ(console.readNumber(value), NumberRead::ok);
  EXPECT_EQ(value, 5);
  // The arrow key is a break: the decoder may wait for the rest of a key.
  EXPECT_EQ(echo.writes, (std::vector<std::string>{"4\b \b5 6", "7\n"}));
}

// Input that arrives in parts, as from a driver program that sends some
// keys and waits for the screen before it sends more: each part has arrived
// only once the console has read all of the one before it and would wait.
class ArrivingByteSource final : public ByteSource {
 public:
  ArrivingByteSource(std::vector<std::string> parts, std::function<void()> onWait)
      : parts_(std::move(parts)), onWait_(std::move(onWait)) {}

  int peek(InputWait wait) override {
    while (part_ < parts_.size() && taken_ == parts_[part_].size()) {
      if (wait != kWaitForever) {
        return kTimeout;
      }
      onWait_();
      ++part_;
      taken_ = 0;
    }
    return part_ < parts_.size() ? static_cast<unsigned char>(parts_[part_][taken_]) : kEndOfInput;
  }
  int next() override {
    const int byte = peek(kWaitForever);
    if (byte != kEndOfInput) {
      ++taken_;
    }
    return byte;
  }

 private:
  std::vector<std::string> parts_;
  std::function<void()> onWait_;
  std::size_t part_ = 0;
  std::size_t taken_ = 0;
};

// A lone CR is the whole key: the console does not wait to see whether an
// LF follows before the screen goes out, and an LF that comes later is
// still part of the same line end.
TEST(ConsoleInputArriving, ScreenGoesOutAfterALoneCrBeforeTheLfComes) {
  StringSink sink;
  std::vector<std::string> onScreenAtWaits;
  ArrivingByteSource input({"\r", "\nq"}, [&] { onScreenAtWaits.push_back(sink.text()); });
  StreamConsole console(input, sink, StreamConsoleMode{});
  console.write("menu ");
  EXPECT_EQ(console.readKey(), '\r');
  console.write("pause");
  EXPECT_EQ(console.readKey(), 'q');
  EXPECT_EQ(onScreenAtWaits, std::vector<std::string>{"menu pause"});
}

// When the LF has arrived with its CR, it is no input to read without
// waiting: the screen goes out before the console waits for the next key.
TEST(ConsoleInputArriving, AnLfThatCameWithItsCrDoesNotHoldTheScreenBack) {
  StringSink sink;
  std::vector<std::string> onScreenAtWaits;
  ArrivingByteSource input({"\r\n", "q"}, [&] { onScreenAtWaits.push_back(sink.text()); });
  StreamConsole console(input, sink, StreamConsoleMode{});
  EXPECT_EQ(console.readKey(), '\r');
  console.write("pause");
  EXPECT_EQ(console.readKey(), 'q');
  EXPECT_EQ(onScreenAtWaits, std::vector<std::string>{"pause"});
}

TEST(ConsoleOutput, KeysAreNeverEchoed) {
  ScriptedConsole console("ab", /*terminalInput=*/true);
  console.readKey();
  console.readKey();
  EXPECT_EQ(console.output(), "");
}

TEST(ConsoleOutput, ScriptModeClearWritesNothing) {
  ScriptedConsole console("");
  console.write("a");
  console.clearScreen();
  console.write("b");
  EXPECT_EQ(console.output(), "ab");
}

// Counts what reaches it without keeping it, so that it never allocates.
class CountingSink final : public OutputSink {
 public:
  void put(std::string_view text) override {
    bytes += text.size();
    ++puts;
  }
  std::size_t bytes = 0;
  int puts = 0;
};

TEST(ConsoleOutput, LongOutputIsWrittenOutWithoutWaitingForARead) {
  StringByteSource input("");
  CountingSink sink;
  StreamConsole console(input, sink, StreamConsoleMode{});
  const std::string piece(1000, 'x');
  constexpr std::size_t kPieces = 1000;
  for (std::size_t i = 0; i < kPieces; ++i) {
    console.write(piece);
  }
  // Less than 64 KiB held back, however much was written.
  EXPECT_GT(sink.bytes + std::size_t{64} * 1024, kPieces * piece.size());
  console.flush();
  EXPECT_EQ(sink.bytes, kPieces * piece.size());
}

// Clear codes go through the buffer as written text does: when they do not
// fit, the text held before them goes out first, so nothing waits for a read
// to go out because of its size and the order is kept.
TEST(ConsoleOutput, ClearCodesThatDoNotFitSendTheHeldTextFirst) {
  StringByteSource input("");
  StringSink sink;
  StreamConsoleMode mode;
  mode.clearCodes = true;
  StreamConsole console(input, sink, mode);
  const std::string screen(std::size_t{64} * 1024 - 1, 's');
  console.write(screen);
  ASSERT_EQ(sink.text(), "");
  console.clearScreen();
  EXPECT_EQ(sink.text(), screen);
  EXPECT_TRUE(console.atLineStart());
  console.flush();
  EXPECT_EQ(sink.text(), screen + "\x1b[H\x1b[2J");
}

// Text written in place and text written with write() form one screen in
// the order they were made; room that is not there is made by sending out
// what is held, and a text longer than the buffer goes out whole after it.
TEST(ConsoleOutput, TextWrittenInPlaceJoinsTheScreenInOrder) {
  StringByteSource input("");
  StringSink sink;
  StreamConsole console(input, sink, StreamConsoleMode{});
  const auto writeInPlace = [&console](std::string_view text) {
    const std::span<char> room = console.room(text.size());
    ASSERT_GE(room.size(), text.size());
    std::copy(text.begin(), text.end(), room.begin());
    console.keep(text.size());
  };
  console.write("head ");
  writeInPlace("in place\n");
  EXPECT_TRUE(console.atLineStart());
  writeInPlace("no line end");
  EXPECT_FALSE(console.atLineStart());
  console.room(10);
  console.keep(0);  // keeping nothing changes nothing
  EXPECT_FALSE(console.atLineStart());
  EXPECT_EQ(sink.text(), "");

  const std::string filler(std::size_t{64} * 1024 - 30, 'f');
  console.write(filler);  // leaves less room than the next request
  writeInPlace(std::string(kMaxRoomRequest, 'r'));
  const std::string held = "head in place\nno line end" + filler;
  EXPECT_EQ(sink.text(), held);

  const std::string longText(std::size_t{200} * 1024, 'l');
  console.write(longText);
  EXPECT_EQ(sink.text(), held + std::string(kMaxRoomRequest, 'r') + longText);
  console.write("tail\n");
  console.flush();
  EXPECT_EQ(sink.text(), held + std::string(kMaxRoomRequest, 'r') + longText + "tail\n");
}

TEST(ConsoleOutput, RepeatedScreensReuseTheBuffer) {
#if !COUNTING_ALLOCATOR_ACTIVE
  GTEST_SKIP() << "needs the counting operator new, which the address sanitizer replaces";
#endif
  StringByteSource input("");
  CountingSink sink;
  StreamConsole console(input, sink, StreamConsoleMode{});
  const std::string screen(2000, 's');
  console.write(screen);
  console.flush();
  testsupport::allocationsBeforeFailure = 0;  // any allocation now throws
  try {
    for (int round = 0; round < 3; ++round) {
      console.write(screen);
      console.flush();
    }
  } catch (const std::bad_alloc&) {
    ADD_FAILURE() << "writing a screen of a size written before allocated";
  }
  testsupport::allocationsBeforeFailure = -1;
  EXPECT_EQ(sink.puts, 4);
}

}  // namespace
