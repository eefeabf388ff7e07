// The memory budget the dialogs check their rebuilds against: it asks the
// system again before it refuses, so a limit raised since the last reading
// never refuses a request, and it does not ask while requests fit.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "rebuild_budget.h"

namespace {

int readings = 0;
std::uint64_t ceilingNow = 0;

std::uint64_t countedCeiling() {
  ++readings;
  return ceilingNow;
}

TEST(MemoryBudget, AsksAgainOnlyBeforeARefusal) {
  readings = 0;
  ceilingNow = 1000;
  MemoryBudget budget(countedCeiling);
  EXPECT_TRUE(budget.fits(1000));
  EXPECT_TRUE(budget.fits(10));
  EXPECT_EQ(readings, 1);

  // The limit was raised meanwhile: the larger request is not refused on
  // the old reading.
  ceilingNow = 5000;
  EXPECT_TRUE(budget.fits(4000));
  EXPECT_EQ(readings, 2);

  EXPECT_FALSE(budget.fits(5001));
  EXPECT_FALSE(budget.fits(5001));
  EXPECT_EQ(readings, 4);
}

// The sizes a rebuild adds up saturate at the largest value, and only where
// the exact result would not fit: one below it is still counted exactly.
TEST(SaturatingArithmetic, ExactUpToTheLargestValue) {
  constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
  EXPECT_EQ(saturatingMultiply(2, kMost / 2), kMost - 1);
  EXPECT_EQ(saturatingMultiply(2, kMost / 2 + 1), kMost);
  EXPECT_EQ(saturatingMultiply(0, kMost), 0U);
  EXPECT_EQ(saturatingMultiply(3, 5), 15U);
  EXPECT_EQ(saturatingAdd(kMost - 1, 1), kMost);
  EXPECT_EQ(saturatingAdd(kMost - 1, 2), kMost);
  EXPECT_EQ(saturatingAdd(kMost - 2, 1), kMost - 1);
  EXPECT_EQ(saturatingAdd(3, 5), 8U);
}

}  // namespace
