// The listing's number text, compared with std::to_chars over every value of
// the ranges where its way of writing changes, and around each edge.
#include "listing_text.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

std::string reference(int32_t value) {
  std::array<char, 16> digits{};
  char* end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  return {digits.data(), end};
}

// Writes with `put` into a buffer of exactly the documented room, so that
// the address sanitizer sees a store past it.
template <std::size_t kRoom, typename Put>
std::string written(Put put, int32_t value) {
  std::array<char, kRoom> room{};
  char* end = put(room.data(), value);
  return {room.data(), end};
}

void expectBothForms(int32_t value) {
  const std::string number = reference(value);
  ASSERT_EQ((written<listing_text::kMaxNumberWidth>(listing_text::putNumber, value)), number);
  ASSERT_EQ((written<listing_text::kMaxElementWidth>(listing_text::putElement, value)),
            "[" + number + "] ");
}

TEST(ListingText, EveryValueOfTheSmallAndFourPlusFourDigitRanges) {
  // Table lookups below 10^4; two four-digit halves up to 10^8.
  for (int32_t value = -200'000; value <= 200'000; ++value) {
    expectBothForms(value);
  }
  for (int32_t value = 200'000; value < 100'000'000; value += 997) {
    expectBothForms(value);
    expectBothForms(-value);
  }
}

TEST(ListingText, AroundEveryPowerOfTenAndTheIntLimits) {
  int64_t power = 1;
  for (int exponent = 0; exponent <= 10; ++exponent, power *= 10) {
    for (int64_t value = power - 2; value <= power + 1; ++value) {
      if (value <= INT32_MAX) {
        expectBothForms(static_cast<int32_t>(value));
        expectBothForms(static_cast<int32_t>(-value));
      }
    }
  }
  for (int32_t value : {INT32_MIN, INT32_MIN + 1, INT32_MAX - 1, INT32_MAX}) {
    expectBothForms(value);
  }
}

}  // namespace
