// The memory tarnel counts on is the least of what Linux says, and the
// machine's physical memory stands in only where the system says nothing of
// what it can give (no /proc).
#include "posix/least_memory_ceiling.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>

namespace {

constexpr std::uint64_t kMebibyte = std::uint64_t{1} << 20U;
constexpr std::uint64_t kNoCeiling = std::numeric_limits<std::uint64_t>::max();

struct CeilingCase {
  const char* name;
  std::optional<std::uint64_t> addressSpaceLimit;
  std::optional<std::uint64_t> systemRoom;
  std::uint64_t physicalMemory;
  std::uint64_t expected;
};

void PrintTo(const CeilingCase& c, std::ostream* os) {
  *os << c.name;
}

class LeastMemoryCeiling : public testing::TestWithParam<CeilingCase> {};

TEST_P(LeastMemoryCeiling, IsTheLeastOfWhatTheSystemSays) {
  const CeilingCase& c = GetParam();
  EXPECT_EQ(leastMemoryCeiling(c.addressSpaceLimit, c.systemRoom, c.physicalMemory), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Figures, LeastMemoryCeiling,
    testing::Values(CeilingCase{"RoomBelowTheLimit", 512 * kMebibyte, 100 * kMebibyte,
                                1024 * kMebibyte, 100 * kMebibyte},
                    CeilingCase{"LimitBelowTheRoom", 64 * kMebibyte, 100 * kMebibyte,
                                1024 * kMebibyte, 64 * kMebibyte},
                    // The room already counts what the machine holds: physical memory,
                    // which swap can exceed, does not lower it.
                    CeilingCase{"RoomAbovePhysicalMemory", std::nullopt, 3072 * kMebibyte,
                                1024 * kMebibyte, 3072 * kMebibyte},
                    CeilingCase{"NoProcPhysicalMemoryBelowTheLimit", 4096 * kMebibyte, std::nullopt,
                                1024 * kMebibyte, 1024 * kMebibyte},
                    CeilingCase{"NoProcLimitBelowPhysicalMemory", 64 * kMebibyte, std::nullopt,
                                1024 * kMebibyte, 64 * kMebibyte},
                    CeilingCase{"NoProcNoLimit", std::nullopt, std::nullopt, 1024 * kMebibyte,
                                1024 * kMebibyte},
                    CeilingCase{"NothingKnown", std::nullopt, std::nullopt, 0, kNoCeiling},
                    CeilingCase{"OnlyTheLimit", 64 * kMebibyte, std::nullopt, 0, 64 * kMebibyte},
                    CeilingCase{"NoRoomLeft", std::nullopt, 0, 1024 * kMebibyte, 0}),
    [](const testing::TestParamInfo<CeilingCase>& info) { return info.param.name; });

}  // namespace
