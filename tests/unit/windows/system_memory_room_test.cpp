// The memory the system can give the process is bounded by what it can
// commit now and by the address space left, never by the physical memory:
// each case sets every figure of MEMORYSTATUSEX apart, so that the choice of
// any other figure shows.
#include "windows/system_memory_room.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
constexpr std::uint64_t kTiB = std::uint64_t{1} << 40;

struct Figures {
  std::uint64_t totalPhysical;
  std::uint64_t availablePhysical;
  std::uint64_t totalPageFile;  // the commit limit
  std::uint64_t availablePageFile;
  std::uint64_t totalVirtual;
  std::uint64_t availableVirtual;
};

struct StatusCase {
  const char* name;
  Figures figures;
  std::uint64_t room;
};

void PrintTo(const StatusCase& c, std::ostream* os) {
  *os << c.name;
}

class SystemMemoryRoom : public ::testing::TestWithParam<StatusCase> {};

TEST_P(SystemMemoryRoom, IsTheCommitRoomOrTheAddressSpaceLeft) {
  const Figures& figures = GetParam().figures;
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  status.dwMemoryLoad = 50;
  status.ullTotalPhys = figures.totalPhysical;
  status.ullAvailPhys = figures.availablePhysical;
  status.ullTotalPageFile = figures.totalPageFile;
  status.ullAvailPageFile = figures.availablePageFile;
  status.ullTotalVirtual = figures.totalVirtual;
  status.ullAvailVirtual = figures.availableVirtual;
  status.ullAvailExtendedVirtual = 3 * kMiB;
  EXPECT_EQ(systemMemoryRoom(status), GetParam().room);
}

INSTANTIATE_TEST_SUITE_P(
    Machines, SystemMemoryRoom,
    ::testing::Values(
        // A 64-bit process: its address space is never the bound.
        StatusCase{"FreeMemoryBelowTheCommitRoom",
                   {16 * kGiB, 2 * kGiB, 32 * kGiB, 9 * kGiB, 128 * kTiB, 127 * kTiB},
                   9 * kGiB},
        StatusCase{"CommitRoomBelowTheFreeMemory",
                   {16 * kGiB, 10 * kGiB, 20 * kGiB, 3 * kGiB, 128 * kTiB, 127 * kTiB},
                   3 * kGiB},
        StatusCase{"CommitRoomBelowEveryTotal",
                   {8 * kGiB, 7 * kGiB, 12 * kGiB, 600 * kMiB, 128 * kTiB, 100 * kGiB},
                   600 * kMiB},
        // A 32-bit address space, or a 64-bit one nearly used up.
        StatusCase{"AddressSpaceLeftIsLess",
                   {16 * kGiB, 12 * kGiB, 32 * kGiB, 20 * kGiB, 4 * kGiB, 1536 * kMiB},
                   1536 * kMiB},
        StatusCase{
            "NothingLeftToCommit", {16 * kGiB, 4 * kGiB, 24 * kGiB, 0, 128 * kTiB, 127 * kTiB}, 0}),
    [](const ::testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

}  // namespace
