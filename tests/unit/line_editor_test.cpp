// Backspace at a number prompt: it takes back exactly the character typed
// last, whether the terminal sends UTF-8 (several bytes a letter) or
// Windows-1250 (luit, the Windows console: one byte a letter), and wipes one
// cell for it, so the echoed line and the line read always agree; and
// Ctrl-D, which gives up on the prompt only on an empty line.
#include "line_editor.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "key_decoder.h"
#include "string_byte_source.h"
#include "utf8_character.h"

namespace {

struct EditCase {
  const char* name;
  std::string typed;  // up to and with Enter
  std::string line;   // what the line holds at Enter
  std::string echo;   // everything put on the screen
};

void PrintTo(const EditCase& c, std::ostream* os) {
  *os << c.name;
}

class LineEditorBackspace : public testing::TestWithParam<EditCase> {};

TEST_P(LineEditorBackspace, ErasesTheLastCharacterTyped) {
  const EditCase& c = GetParam();
  StringByteSource input(c.typed);
  std::string line;
  std::string echo;
  ASSERT_EQ(editLine(input, line, [&](std::string_view text) { echo += text; }), LineRead::ok);
  EXPECT_EQ(line, c.line);
  EXPECT_EQ(echo, c.echo);
}

constexpr char kBs[] = "\x7f";
constexpr char kCtrlH[] = "\x08";
constexpr char kWipe[] = "\b \b";

INSTANTIATE_TEST_SUITE_P(
    Cases, LineEditorBackspace,
    testing::Values(
        EditCase{"Digit", std::string("12") + kBs + "\r", "1", std::string("12") + kWipe + "\n"},
        EditCase{"Windows1250Letter", std::string("12\xb3") + kBs + "\r", "12",
                 std::string("12\xb3") + kWipe + "\n"},
        EditCase{"Windows1250LetterAndDigit", std::string("12\xb3") + kBs + kBs + "\r", "1",
                 std::string("12\xb3") + kWipe + kWipe + "\n"},
        EditCase{"Utf8TwoBytes", std::string("12\xc5\x82") + kBs + "\r", "12",
                 std::string("12\xc5\x82") + kWipe + "\n"},
        EditCase{"Utf8ThreeBytes", std::string("12\xe2\x82\xac") + kBs + "\r", "12",
                 std::string("12\xe2\x82\xac") + kWipe + "\n"},
        EditCase{"Utf8FourBytes", std::string("12\xf0\x9f\x98\x80") + kBs + "\r", "12",
                 std::string("12\xf0\x9f\x98\x80") + kWipe + "\n"},
        EditCase{"LoneContinuationBytes", std::string("1\x82\x82") + kBs + "\r", "1\x82",
                 std::string("1\x82\x82") + kWipe + "\n"},
        // Two Windows-1250 letters, ć and ł, that begin a UTF-8 sequence
        // without completing it are two characters.
        EditCase{"Windows1250LeadAndContinuation", std::string("1\xe6\xb3") + kBs + "\r", "1\xe6",
                 std::string("1\xe6\xb3") + kWipe + "\n"},
        EditCase{"CutOffSequence", std::string("1\xe2\x82") + kBs + "\r", "1\xe2",
                 std::string("1\xe2\x82") + kWipe + "\n"},
        EditCase{"OverlongForm", std::string("1\xc0\x80") + kBs + "\r", "1\xc0",
                 std::string("1\xc0\x80") + kWipe + "\n"},
        EditCase{"Surrogate", std::string("1\xed\xa0\x80") + kBs + "\r", "1\xed\xa0",
                 std::string("1\xed\xa0\x80") + kWipe + "\n"},
        EditCase{"PastTheLastCodePoint", std::string("1\xf4\x90\x80\x80") + kBs + "\r",
                 "1\xf4\x90\x80", std::string("1\xf4\x90\x80\x80") + kWipe + "\n"},
        EditCase{"NoSuchLead", std::string("1\xf5\x80\x80\x80") + kBs + "\r", "1\xf5\x80\x80",
                 std::string("1\xf5\x80\x80\x80") + kWipe + "\n"},
        EditCase{"MixedLineCharacterByCharacter",
                 std::string("7\xb3\xc5\x82\xb3") + kBs + kBs + kBs + "\r", "7",
                 std::string("7\xb3\xc5\x82\xb3") + kWipe + kWipe + kWipe + "\n"},
        EditCase{"CtrlUWipesEveryCharacter", std::string("7\xb3\xc5\x82") + "\x15\r", "",
                 std::string("7\xb3\xc5\x82") + kWipe + kWipe + kWipe + "\n"},
        // Ctrl-H (0x08) is Backspace as Delete is: what the Windows console
        // layer hands over for the Backspace key, and what some terminals
        // send for it.
        EditCase{"CtrlHDigit", std::string("12") + kCtrlH + "\r", "1",
                 std::string("12") + kWipe + "\n"},
        EditCase{"CtrlHWindows1250LetterAndDigit", std::string("12\xb3") + kCtrlH + kCtrlH + "\r",
                 "1", std::string("12\xb3") + kWipe + kWipe + "\n"},
        EditCase{"CtrlHAndDeleteMixed", std::string("123\xc5\x82") + kCtrlH + kBs + kCtrlH + "\r",
                 "1", std::string("123\xc5\x82") + kWipe + kWipe + kWipe + "\n"},
        EditCase{"CtrlHOnAnEmptyLineDoesNothing", std::string(kCtrlH) + "5\r", "5", "5\n"}),
    [](const testing::TestParamInfo<EditCase>& info) { return info.param.name; });

// The byte counts of the characters of text, from its end backwards, as
// Backspace takes them.
std::vector<std::size_t> charactersFromTheEnd(std::string_view text) {
  std::vector<std::size_t> lengths;
  while (!text.empty()) {
    const std::size_t length = lastCharacterLength(text);
    lengths.insert(lengths.begin(), length);
    text.remove_suffix(length);
  }
  return lengths;
}

// The byte counts of the keys in text, from its start, as the key decoder
// takes them.
std::vector<std::size_t> keysFromTheStart(const std::string& text) {
  StringByteSource input(text);
  std::vector<std::size_t> lengths;
  std::size_t taken = 0;
  while (decodeKey(input) != kEndOfInput) {
    const std::size_t now = text.size() - input.arrived().size();
    lengths.push_back(now - taken);
    taken = now;
  }
  return lengths;
}

// Every string of up to four bytes from an alphabet of edges (each kind of
// lead, the ends of the continuation ranges, Windows-1250 letters), ended by
// a digit: Backspace splits it into the characters the key decoder reads, so
// a character is the same thing at a prompt and at the menu.
TEST(LineEditorBackspace, SplitsAsTheKeyDecoderReads) {
  constexpr std::string_view kAlphabet =
      "1\x80\x8f\x90\x9f\xa0\xb3\xbf\xc0\xc1\xc2\xc5\xdf\xe0\xe6\xed\xef\xf0\xf4\xf5\xff";
  std::vector<std::string> texts = {""};
  for (std::size_t start = 0; start < texts.size(); ++start) {
    if (texts[start].size() < 4) {
      for (char byte : kAlphabet) {
        texts.push_back(texts[start] + byte);
      }
    }
  }
  for (const std::string& text : texts) {
    const std::string ended = text + "1";
    ASSERT_EQ(charactersFromTheEnd(ended), keysFromTheStart(ended)) << testing::PrintToString(text);
  }
}

// Ctrl-D gives up on the prompt only while the line is empty, as a shell's
// Ctrl-D ends its input only on an empty line; with text typed it does
// nothing, not even echo.
struct CtrlDCase {
  const char* name;
  std::string typed;
  LineRead result;
  std::string line;  // what the line holds at the end
  std::string echo;  // everything put on the screen
};

void PrintTo(const CtrlDCase& c, std::ostream* os) {
  *os << c.name;
}

class LineEditorCtrlD : public testing::TestWithParam<CtrlDCase> {};

TEST_P(LineEditorCtrlD, GivesUpOnlyOnAnEmptyLine) {
  const CtrlDCase& c = GetParam();
  StringByteSource input(c.typed);
  std::string line;
  std::string echo;
  EXPECT_EQ(editLine(input, line, [&](std::string_view text) { echo += text; }), c.result);
  EXPECT_EQ(line, c.line);
  EXPECT_EQ(echo, c.echo);
  EXPECT_EQ(input.arrived(), "k") << "the key after the read is left for the next read";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineEditorCtrlD,
    testing::Values(CtrlDCase{"OnAnEmptyLine", "\x04k", LineRead::cancel, "", ""},
                    CtrlDCase{"AfterTextIsIgnored", "12\x04\rk", LineRead::ok, "12", "12\n"},
                    CtrlDCase{"BetweenDigitsIsIgnored",
                              "1\x04\x04"
                              "2\rk",
                              LineRead::ok, "12", "12\n"},
                    CtrlDCase{"AfterTextErasedWithBackspace", std::string("1") + kBs + "\x04k",
                              LineRead::cancel, "", std::string("1") + kWipe},
                    CtrlDCase{"AfterCtrlU", "34\x15\x04k", LineRead::cancel, "",
                              std::string("34") + kWipe + kWipe}),
    [](const testing::TestParamInfo<CtrlDCase>& info) { return info.param.name; });

// Digits typed at a terminal, then memory runs out, then the Enter that
// ends the line is still to come: the line's memory must be given back
// before that wait, not after it.
class LongLineThenNoMemory : public ByteSource {
 public:
  LongLineThenNoMemory(std::size_t digits, const std::string* line)
      : digits_(digits), line_(line) {}
  int peek(InputWait /*wait*/) override { return current(); }
  int next() override {
    const int byte = current();
    ++at_;
    return byte;
  }
  std::size_t capacityWhenEnterWasRead = 0;

 private:
  int current() {
    if (at_ < digits_) {
      return '7';
    }
    if (at_ == digits_) {
      ++at_;
      throw std::bad_alloc();
    }
    if (capacityWhenEnterWasRead == 0) {
      capacityWhenEnterWasRead = line_->capacity();
    }
    return at_ == digits_ + 1 ? '\r' : kEndOfInput;
  }

  std::size_t digits_;
  const std::string* line_;
  std::size_t at_ = 0;
};

TEST(LineEditorOutOfMemory, GivesTheLinesMemoryBackBeforeTheRestOfTheLine) {
  constexpr std::size_t kDigits = 1 << 16;
  std::string line;
  LongLineThenNoMemory input(kDigits, &line);
  EXPECT_THROW(editLine(input, line, [](std::string_view) {}), std::bad_alloc);
  EXPECT_TRUE(line.empty());
  EXPECT_LT(input.capacityWhenEnterWasRead, kDigits);
}

}  // namespace
