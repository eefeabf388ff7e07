// Key decoding of terminal bytes that arrive together: which bytes make one
// key, and the code each key gets.
#include "key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "string_byte_source.h"

namespace {

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::vector<int> keys;  // every key decoded until the end of the bytes
};

void PrintTo(const DecodeCase& decodeCase, std::ostream* os) {
  *os << decodeCase.name;
}

class DecodeKey : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeKey, SplitsTheBytesIntoKeys) {
  StringByteSource input(GetParam().bytes);
  std::vector<int> keys;
  for (int key = decodeKey(input); key != kEndOfInput; key = decodeKey(input)) {
    keys.push_back(key);
  }
  EXPECT_EQ(keys, GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, DecodeKey,
    testing::Values(
        DecodeCase{"LoneEsc", "\x1b", {0x1b}}, DecodeCase{"PlainKeys", "wq", {'w', 'q'}},
        DecodeCase{"Arrow", "\x1b[A", {0x80 | 'A'}},
        DecodeCase{"FunctionKeySs3", "\x1bOP", {0x80 | 'P'}},
        // A final byte is 0x40 to 0x7e, after O as after [; any other byte
        // ends the sequence and is a key of its own.
        DecodeCase{"Ss3FirstFinal", "\x1bO@q", {0x80 | '@', 'q'}},
        DecodeCase{"Ss3LastFinal", "\x1bO~q", {0x80 | '~', 'q'}},
        DecodeCase{"Ss3BelowTheFinals", "\x1bO?q", {0x80 | 'O', '?', 'q'}},
        DecodeCase{"Ss3AboveTheFinals", "\x1bO\x7fq", {0x80 | 'O', 0x7f, 'q'}},
        DecodeCase{"CsiFirstFinal", "\x1b[@q", {0x80 | '@', 'q'}},
        DecodeCase{"CsiLastParameterByte", "\x1b[?1~q", {0x80 | '~', 'q'}},
        DecodeCase{"CsiLastFinal", "\x1b[~q", {0x80 | '~', 'q'}},
        DecodeCase{"CsiAboveTheFinals", "\x1b[\x7fq", {0x80 | '[', 0x7f, 'q'}},
        DecodeCase{"FunctionKeyWithParameters", "\x1b[15~q", {0x80 | '~', 'q'}},
        DecodeCase{"AltLetter", "\x1bwq", {0x80 | 'w', 'q'}},
        DecodeCase{"AltExitLetters", "\x1bq\x1bx\x1bQ", {0x80 | 'q', 0x80 | 'x', 0x80 | 'Q'}},
        DecodeCase{"AltDigitAndControl",
                   "\x1b"
                   "1\x1b\r",
                   {0x80 | '1', 0x80 | '\r'}},
        DecodeCase{"AltEsc", "\x1b\x1b", {0x80 | 0x1b}},
        DecodeCase{"ThreeEscs", "\x1b\x1b\x1b", {0x80 | 0x1b, 0x1b}},
        DecodeCase{"AltArrow", "\x1b\x1b[A", {0x80 | 'A'}},
        DecodeCase{"AltUtf8Letter", "\x1b\xc3\xb3w", {0xc3, 'w'}},
        DecodeCase{"AltCp1250Letter", "\x1b\xb3w", {0xb3, 'w'}},
        DecodeCase{"EscAndIntroducerOnly", "\x1b[", {0x80 | '['}},
        DecodeCase{"Utf8TwoBytes", "\xc5\x82q", {0xc5, 'q'}},
        DecodeCase{"Utf8ThreeBytes", "\xe2\x82\xacq", {0xe2, 'q'}},
        DecodeCase{"Utf8FourBytes", "\xf0\x9f\x98\x80q", {0xf0, 'q'}},
        DecodeCase{"Windows1250Letter", "\xb3q", {0xb3, 'q'}},
        // ć then ł: a UTF-8 lead and a continuation byte, but no
        // whole sequence.
        DecodeCase{"Windows1250LeadThenLetter", "\xe6\xb3q", {0xe6, 0xb3, 'q'}},
        DecodeCase{"Windows1250LeadThenKey", "\xc5q", {0xc5, 'q'}},
        DecodeCase{"LoneContinuationBytes", "\x82\xbf", {0x82, 0xbf}},
        DecodeCase{"CutOffBeforeAKey", "\xf0\x9f\x98q", {0xf0, 0x9f, 0x98, 'q'}},
        DecodeCase{"OverlongForm", "\xc0\x80\xe0\x9f\xbf", {0xc0, 0x80, 0xe0, 0x9f, 0xbf}},
        DecodeCase{"Surrogate", "\xed\xa0\x80", {0xed, 0xa0, 0x80}},
        DecodeCase{"PastTheLastCodePoint", "\xf4\x90\x80\x80", {0xf4, 0x90, 0x80, 0x80}},
        // The code points just inside those limits are characters.
        DecodeCase{"FirstThreeByteCodePoint", "\xe0\xa0\x80q", {0xe0, 'q'}},
        DecodeCase{"LastBeforeTheSurrogates", "\xed\x9f\xbfq", {0xed, 'q'}},
        DecodeCase{"FirstFourByteCodePoint", "\xf0\x90\x80\x80q", {0xf0, 'q'}},
        DecodeCase{"LastCodePoint", "\xf4\x8f\xbf\xbfq", {0xf4, 'q'}},
        DecodeCase{"AltWindows1250LeadThenLetter", "\x1b\xe6\xb3q", {0xe6, 0xb3, 'q'}},
        // A sequence's parameter bytes end at 32: a garbled one eats no more.
        DecodeCase{"LongestSequence", "\x1b[" + std::string(31, '1') + "~q", {0x80 | '~', 'q'}},
        DecodeCase{
            "SequencePastItsBound", "\x1b[" + std::string(32, '1') + "~q", {0x80 | '[', '~', 'q'}}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

// Every key that is not a plain byte stays above 127 in its low 8 bits, the
// way the command loop reads it, so none can run a command letter.
TEST(DecodeKey, NoMultiByteKeyLooksLikeAPlainByte) {
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      std::string bytes{'\x1b', static_cast<char>(first), static_cast<char>(second)};
      StringByteSource input(bytes);
      const int key = decodeKey(input);
      EXPECT_GE(key & 0xff, 0x80) << "Esc " << first << " " << second;
    }
  }
}

}  // namespace
