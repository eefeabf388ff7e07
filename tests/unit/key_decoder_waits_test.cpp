// Key decoding of bytes that arrive apart: a character's bytes are waited
// for only as long as an Esc's wait, a byte that comes later is the next key,
// and a character cut short keeps the reader waiting once, not once for
// every byte it lacks.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "key_decoder.h"
#include "timed_byte_source.h"

namespace {

using namespace std::chrono_literals;

struct WaitCase {
  const char* name;
  std::vector<TimedByteSource::Arrival> arrivals;
  std::vector<int> keys;  // every key decoded until the end of the bytes
  int waitsRunOut;        // the Esc waits that saw nothing come
};

void PrintTo(const WaitCase& waitCase, std::ostream* os) {
  *os << waitCase.name;
}

class DecodeKeyWaits : public testing::TestWithParam<WaitCase> {};

TEST_P(DecodeKeyWaits, TakesOnlyWhatCameInTime) {
  TimedByteSource input(GetParam().arrivals);
  std::vector<int> keys;
  for (int key = decodeKey(input); key != kEndOfInput; key = decodeKey(input)) {
    keys.push_back(key);
  }
  EXPECT_EQ(keys, GetParam().keys);
  EXPECT_EQ(input.waitsRunOut(), GetParam().waitsRunOut);
}

// 0xf0 0x9f is đź in Windows-1250 (from luit), and the start of a 4-byte
// UTF-8 character; 0xb3 is ł there, and a UTF-8 continuation byte.
INSTANTIATE_TEST_SUITE_P(
    Arrivals, DecodeKeyWaits,
    testing::Values(
        WaitCase{
            "WholeCharacterAtOnce", {{0ms, "\xf0\x9f\x98\x80"}, {1000ms, "q"}}, {0xf0, 'q'}, 0},
        WaitCase{"CharacterInTwoWrites",
                 {{0ms, "\xf0\x9f"}, {20ms, "\x98\x80"}, {1000ms, "q"}},
                 {0xf0, 'q'},
                 0},
        WaitCase{
            "LetterTypedAfterAFourByteStart", {{0ms, "\xf0\x9f"}, {70ms, "\xb3"}}, {0xf0, 0xb3}, 1},
        WaitCase{
            "LetterTypedJustAfterTheWait", {{0ms, "\xf0\x9f"}, {51ms, "\xb3"}}, {0xf0, 0xb3}, 1},
        WaitCase{"LetterTypedAfterTwoOfFourBytes",
                 {{0ms, "\xf0\x9f\x98"}, {70ms, "\xb3"}},
                 {0xf0, 0xb3},
                 1},
        WaitCase{"TwoBytesMissing", {{0ms, "\xf0\x9f"}, {1000ms, "q"}}, {0xf0, 'q'}, 1},
        WaitCase{"OneByteMissing", {{0ms, "\xe2\x82"}, {1000ms, "q"}}, {0xe2, 'q'}, 1},
        WaitCase{"LeadAlone", {{0ms, "\xf0"}, {1000ms, "q"}}, {0xf0, 'q'}, 1},
        WaitCase{"KeyRefusedInTime", {{0ms, "\xf0\x9f"}, {10ms, "q"}}, {0xf0, 'q'}, 0},
        WaitCase{"CutShortAtTheEnd", {{0ms, "\xf0\x9f"}}, {0xf0}, 0}),
    [](const testing::TestParamInfo<WaitCase>& info) { return info.param.name; });

}  // namespace
