// The memory room is read again once the last reading is 100 ms old, and
// only then: a clock the test moves stands in for the steady clock, and
// each reading gives a figure of its own, so that a figure kept too long
// or read too often shows.
#include "posix/recent_memory_room.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using std::chrono::milliseconds;

struct Step {
  int atMilliseconds;      // when the room is asked for
  std::uint64_t expected;  // the figure of the reading it gets
};

struct ReadingCase {
  const char* name;
  std::vector<Step> steps;
};

void PrintTo(const ReadingCase& c, std::ostream* os) {
  *os << c.name;
}

class RecentMemoryRoomReading : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(RecentMemoryRoomReading, IsReadAgainOnceItIsAsOldAsItsFreshness) {
  const RecentMemoryRoom::Clock::time_point start{std::chrono::hours(1)};
  RecentMemoryRoom::Clock::time_point now = start;
  std::uint64_t readings = 0;
  RecentMemoryRoom room([&readings] { return std::optional<std::uint64_t>(++readings); },
                        [&now] { return now; }, milliseconds(100));
  for (const Step& step : GetParam().steps) {
    now = start + milliseconds(step.atMilliseconds);
    EXPECT_EQ(room.get(), std::optional<std::uint64_t>(step.expected))
        << "at " << step.atMilliseconds << " ms";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, RecentMemoryRoomReading,
    ::testing::Values(ReadingCase{"FirstAskReads", {{0, 1}}},
                      ReadingCase{"RecentReadingIsKept", {{0, 1}, {1, 1}, {50, 1}, {99, 1}}},
                      ReadingCase{"ReadAgainAtItsAge",
                                  {{0, 1}, {100, 2}, {150, 2}, {199, 2}, {200, 3}}},
                      ReadingCase{"ReadAgainLongAfter", {{0, 1}, {5000, 2}, {5001, 2}, {60000, 3}}},
                      // The age counts from the last reading, not from the first one.
                      ReadingCase{"AgeCountsFromTheLastReading",
                                  {{0, 1}, {130, 2}, {200, 2}, {229, 2}, {230, 3}}}),
    [](const ::testing::TestParamInfo<ReadingCase>& info) { return std::string(info.param.name); });

// A room that cannot be read is kept as unknown for as long as a figure.
TEST(RecentMemoryRoomReading, KeepsAnUnreadableRoomAsLongAsAFigure) {
  RecentMemoryRoom::Clock::time_point now{};
  int readings = 0;
  RecentMemoryRoom room(
      [&readings]() -> std::optional<std::uint64_t> {
        ++readings;
        return std::nullopt;
      },
      [&now] { return now; }, milliseconds(100));
  EXPECT_EQ(room.get(), std::nullopt);
  now += milliseconds(99);
  EXPECT_EQ(room.get(), std::nullopt);
  EXPECT_EQ(readings, 1);
  now += milliseconds(1);
  EXPECT_EQ(room.get(), std::nullopt);
  EXPECT_EQ(readings, 2);
}

}  // namespace
