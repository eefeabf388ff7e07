#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <limits>
#include <optional>

#include "least_memory_ceiling.h"
#include "memory_room.h"
#include "platform.h"
#include "recent_memory_room.h"

namespace {

// The machine's physical memory in bytes (saturating), or 0 when the system
// does not say. It cannot change while the program runs, so it is asked
// once.
std::uint64_t physicalMemory() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) {
    return 0;
  }
  const auto physicalPages = static_cast<std::uint64_t>(pages);
  const auto bytesPerPage = static_cast<std::uint64_t>(pageSize);
  constexpr std::uint64_t kUnbounded = std::numeric_limits<std::uint64_t>::max();
  return physicalPages > kUnbounded / bytesPerPage ? kUnbounded : physicalPages * bytesPerPage;
}

// How long a reading of the system's figures is used again. Each reading
// costs some 0.1 ms of reads of /proc and the cgroup files, and a piped
// session can make many requests that do not fit in a row: each would read
// them afresh. A person cannot type two requests this close together.
constexpr std::chrono::milliseconds kFreshFor{100};

// memoryRoom of the machine, read again once kFreshFor has passed. Where the
// process's control group lives is looked up once: a process is seldom
// moved to another group.
std::optional<std::uint64_t> systemRoom() {
  static const std::optional<MemoryCgroup> cgroup = processMemoryCgroup("/");
  static RecentMemoryRoom room([] { return memoryRoom("/", cgroup); },
                               [] { return std::chrono::steady_clock::now(); }, kFreshFor);
  return room.get();
}

}  // namespace

std::uint64_t platformMemoryCeiling() {
  // The address-space limit is read every time: another process may change
  // it (prlimit).
  std::optional<std::uint64_t> addressSpaceLimit;
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    addressSpaceLimit = limit.rlim_cur;
  }
  static const std::uint64_t physical = physicalMemory();
  return leastMemoryCeiling(addressSpaceLimit, systemRoom(), physical);
}
