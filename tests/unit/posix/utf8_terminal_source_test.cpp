// Keys from a UTF-8 terminal as the program reads them: one Windows-1250
// byte per character, whatever the pieces its bytes arrive in, and waits that
// end only once a whole character has come.
#include "utf8_terminal_source.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "windows_1250.h"

namespace {

// Bytes that arrive in pieces, a pause between each: a wait that ends before
// the next piece times out (and the pause is then over); a blocking read
// waits for it.
class PiecesSource final : public ByteSource {
 public:
  explicit PiecesSource(std::vector<std::string> pieces) : pieces_(pieces.begin(), pieces.end()) {}

  int peek(InputWait wait) override {
    while (held_.empty()) {
      if (pieces_.empty()) {
        return kEndOfInput;
      }
      if (failAtNextPiece && wait != kWaitForever) {
        throw InputError("cannot read standard input: Input/output error");
      }
      if (paused_ && wait != kWaitForever) {
        paused_ = false;
        return kTimeout;
      }
      held_ = pieces_.front();
      pieces_.pop_front();
      paused_ = true;
    }
    return static_cast<unsigned char>(held_.front());
  }
  int next() override {
    const int byte = peek(kWaitForever);
    if (byte >= 0) {
      held_.erase(0, 1);
    }
    return byte;
  }
  std::string_view arrived() override { return held_; }
  void consume(std::size_t count) override { held_.erase(0, count); }

  bool failAtNextPiece = false;

 private:
  std::deque<std::string> pieces_;
  std::string held_;
  bool paused_ = false;  // the first piece is there from the start
};

// Every byte the program reads, with blocking reads.
std::string readAll(ByteSource& source) {
  std::string bytes;
  for (int byte = source.next(); byte >= 0; byte = source.next()) {
    bytes += static_cast<char>(byte);
  }
  return bytes;
}

struct Case {
  const char* name;
  std::vector<std::string> pieces;
  std::string reads;
};

void PrintTo(const Case& keyCase, std::ostream* os) {
  *os << keyCase.name;
}

class Utf8Terminal : public testing::TestWithParam<Case> {};

TEST_P(Utf8Terminal, HandsOverOneWindows1250BytePerCharacter) {
  PiecesSource terminal(GetParam().pieces);
  Utf8TerminalSource source(terminal);
  EXPECT_EQ(readAll(source), GetParam().reads);
}

const std::string kMissing(1, static_cast<char>(kWindows1250Missing));

INSTANTIATE_TEST_SUITE_P(
    Keys, Utf8Terminal,
    testing::Values(
        Case{"PolishLetters",
             {"za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87 \xc5\x81\xc3\x93"},
             "za\xbf\xf3\xb3\xe6 \xa3\xd3"},
        Case{"AsciiAndEscapeSequences", {"12\r\x1b[A\x1bOP\x7f"}, "12\r\x1b[A\x1bOP\x7f"},
        Case{"AltWithALetter", {"\x1b\xc5\x82"}, "\x1b\xb3"},
        Case{"EuroSign", {"\xe2\x82\xac"}, "\x80"},
        Case{"OutsideTheCodePage", {"\xe4\xb8\xad"}, kMissing},
        Case{"OutsideTheBasicPlane", {"\xf0\x9f\x98\x80"}, kMissing},
        Case{"ReplacementCharacter", {"\xef\xbf\xbd"}, kMissing},
        Case{"ArrivingApart", {"\xc5", "\x82", "\xe2", "\x82", "\xac"}, "\xb3\x80"},
        Case{"StrayByte",
             {"\xb3"
              "1"},
             kMissing + "1"},
        Case{"CutShortByAnotherKey",
             {"\xc5"
              "1\xe2\x82\x1b"},
             kMissing + "1" + kMissing + "\x1b"},
        Case{"CutShortByTheEnd", {"1\xf0\x9f\x98"}, "1" + kMissing},
        Case{"OverlongForm", {"\xc0\xaf"}, kMissing + kMissing}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(Utf8TerminalPaste, ALongPasteOfLettersIsReadWhole) {
  std::string paste;
  std::string expected;
  for (int i = 0; i < 10000; ++i) {
    paste += i % 3 == 0 ? "\xc5\x82" : "7";
    expected += i % 3 == 0 ? '\xb3' : '7';
  }
  PiecesSource terminal({paste.substr(0, 4095), paste.substr(4095)});
  Utf8TerminalSource source(terminal);
  EXPECT_EQ(readAll(source), expected);
}

// The console writes its screen when no key has arrived, and the key decoder
// tells Esc from a sequence by a wait: neither may take the first byte of a
// character for a key.
TEST(Utf8TerminalWait, EndsOnlyWhenTheWholeCharacterHasCome) {
  PiecesSource terminal({"\xc5", "\x82"});
  Utf8TerminalSource source(terminal);
  EXPECT_EQ(source.peek(kNoWait), ByteSource::kTimeout);
  EXPECT_EQ(source.peek(InputWait{50}), 0xb3);
  EXPECT_EQ(source.next(), 0xb3);
  EXPECT_EQ(source.peek(kNoWait), kEndOfInput);
}

TEST(Utf8TerminalWait, AFailedReadWhileWaitingIsReportedByTheRead) {
  PiecesSource terminal({"1", "2"});
  Utf8TerminalSource source(terminal);
  EXPECT_EQ(source.next(), '1');
  terminal.failAtNextPiece = true;
  EXPECT_THROW(source.peek(InputWait{50}), InputError);
  EXPECT_EQ(source.next(), kEndOfInput) << "a failed read ends the input";
}

}  // namespace
