// randomBelow with generators of a small range, where a span wider than the
// range needs several of their values per result.
#include "random_below.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

// Hands out the given values in turn, counting how many were taken.
struct ListedDraws {
  std::vector<std::uint64_t> values;
  std::size_t taken = 0;
  std::uint64_t operator()() { return values.at(taken++); }
};

struct DrawCase {
  const char* name;
  std::uint64_t range;
  std::uint64_t span;
  std::size_t draws;  // values one result takes
};

class RandomBelowDraws : public testing::TestWithParam<DrawCase> {};

// The largest values of every draw give the largest number; it must still
// fall below the span, and the draws must be just enough to cover the span.
TEST_P(RandomBelowDraws, TakeJustEnoughValuesToCoverTheSpan) {
  const DrawCase& c = GetParam();
  ListedDraws draws{std::vector<std::uint64_t>(8, c.range - 1)};
  const std::uint64_t value = randomBelow(c.span, c.range, [&draws] { return draws(); });
  EXPECT_EQ(draws.taken, c.draws);
  EXPECT_LT(value, c.span);
}

constexpr std::uint64_t kSmallRandRange = 32'768;         // RAND_MAX 32767
constexpr std::uint64_t kLargeRandRange = 2'147'483'648;  // RAND_MAX 2^31 - 1
constexpr std::uint64_t kLargestSpan = 2'147'483'647;     // 0 to the largest int

INSTANTIATE_TEST_SUITE_P(
    Cases, RandomBelowDraws,
    testing::Values(DrawCase{"SpanBelowRange", 8, 5, 1}, DrawCase{"SpanEqualToRange", 8, 8, 1},
                    DrawCase{"SpanOneAboveRange", 8, 9, 2}, DrawCase{"SpanOfTwoDigits", 8, 64, 2},
                    DrawCase{"SpanOneAboveTwoDigits", 8, 65, 3},
                    DrawCase{"SmallRandMaxWithinOneValue", kSmallRandRange, 32'768, 1},
                    DrawCase{"SmallRandMaxAMillion", kSmallRandRange, 1'000'000, 2},
                    DrawCase{"SmallRandMaxLargestInt", kSmallRandRange, kLargestSpan, 3},
                    DrawCase{"LargeRandMaxLargestInt", kLargeRandRange, kLargestSpan, 1},
                    DrawCase{"LargeRandMaxLargestSpan", kLargeRandRange, kLargeRandRange, 1}),
    [](const testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.name); });

// Every pair of values of a generator of 8 values gives a number below 64:
// together they must give each result below a span of 50.
TEST(RandomBelow, EveryValueBelowAWideSpanCanComeOut) {
  std::set<std::uint64_t> seen;
  for (std::uint64_t high = 0; high < 8; ++high) {
    for (std::uint64_t low = 0; low < 8; ++low) {
      ListedDraws draws{{high, low}};
      seen.insert(randomBelow(50, 8, [&draws] { return draws(); }));
    }
  }
  ASSERT_EQ(seen.size(), 50U);
  EXPECT_EQ(*seen.rbegin(), 49U);
}

// Where one value covers the span it is the result mod span, as the plain
// rand() % span gave, so a seed keeps its lengths.
TEST(RandomBelow, OneValueIsTakenModSpan) {
  ListedDraws draws{{1'234'567'890}};
  EXPECT_EQ(randomBelow(1000, kLargeRandRange, [&draws] { return draws(); }), 890U);
}

}  // namespace
