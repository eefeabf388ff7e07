#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <optional>

#include "memory_room.h"
#include "platform.h"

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

}  // namespace

std::uint64_t platformMemoryCeiling() {
  std::uint64_t ceiling = std::numeric_limits<std::uint64_t>::max();
  // The address-space limit is read every time: another process may change
  // it (prlimit).
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    ceiling = std::min<std::uint64_t>(ceiling, limit.rlim_cur);
  }
  // What the system and the control group can give now; the machine's
  // physical memory only where the system does not say.
  if (const std::optional<std::uint64_t> room = memoryRoom("/")) {
    return std::min(ceiling, *room);
  }
  static const std::uint64_t physical = physicalMemory();
  if (physical != 0) {
    ceiling = std::min(ceiling, physical);
  }
  return ceiling;
}
