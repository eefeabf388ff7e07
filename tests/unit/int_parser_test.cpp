/*
 * Runs parseInt over a table of texts, each case giving whether the parse succeeds and, if so, the
 * number and the position after it. Leading white space is skipped first by
 * testsupport::skipInputSpace, so parseInt starts at the first character past it. A success must
 * store the value and move the position; a failure must leave the value alone.
 */
#include "int_parser.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/input_space.h"

namespace {

struct ParseCase {
  std::string text;
  bool ok;
  int value;           // when ok
  // Counted from the start of text, skipped space included: six space characters and the three of
  // -17 give 9.
  std::size_t endsAt;  // position after the number, when ok
};

// Names the case by its text, with unprintable bytes in hex.
void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << '"';
  for (char ch : c.text) {
    // Where char is signed, \xb3 would be negative and fail as an index into kHex; unsigned, it
    // gives 'b' and '3'.
    auto byte = static_cast<unsigned char>(ch);
    if (byte >= 0x20 && byte < 0x7f) {
      *os << ch;
    } else {
      constexpr char kHex[] = "0123456789abcdef";
      *os << "\\x" << kHex[byte >> 4U] << kHex[byte & 0xfU];
    }
  }
  *os << '"';
}

class IntParser : public testing::TestWithParam<ParseCase> {};

TEST_P(IntParser, ParsesLikeFormattedExtraction) {
  const ParseCase& c = GetParam();
  std::size_t position = testsupport::skipInputSpace(c.text, 0);
  int value = 12345;
  ASSERT_EQ(parseInt(c.text, position, value), c.ok) << c.text;
  if (c.ok) {
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(position, c.endsAt);
  } else {
    EXPECT_EQ(value, 12345) << "a failed parse must not store anything";
  }
}

// The lowest int is written as a subtraction because 2147483648 alone does not fit an int. The
// text with a null byte needs its length, or it would end up empty like the last case, and the
// split literals keep the 5 out of the escape before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntParser,
    testing::Values(ParseCase{"42", true, 42, 2}, ParseCase{"  \t\v\f\r-17", true, -17, 9},
                    ParseCase{"+8", true, 8, 2}, ParseCase{"12abc", true, 12, 2},
                    ParseCase{"0x10", true, 0, 1}, ParseCase{"007", true, 7, 3},
                    ParseCase{"-0", true, 0, 2}, ParseCase{"2147483647", true, 2147483647, 10},
                    ParseCase{"-2147483648", true, -2147483647 - 1, 11},
                    ParseCase{"2147483648", false, 0, 0}, ParseCase{"-2147483649", false, 0, 0},
                    ParseCase{"-12345678901", false, 0, 0},
                    ParseCase{"99999999999999999999999999999999999999999", false, 0, 0},
                    ParseCase{"abc", false, 0, 0}, ParseCase{"-", false, 0, 0},
                    ParseCase{"+-1", false, 0, 0}, ParseCase{"- 5", false, 0, 0},
                    ParseCase{std::string("\0"
                                          "5",
                                          2),
                              false, 0, 0},
                    ParseCase{"\xb3"
                              "5",
                              false, 0, 0},
                    ParseCase{"", false, 0, 0}));

}  // namespace
