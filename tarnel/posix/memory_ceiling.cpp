#include "platform.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <limits>

std::uint64_t platformMemoryCeiling() {
  std::uint64_t ceiling = std::numeric_limits<std::uint64_t>::max();
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    ceiling = std::min<std::uint64_t>(ceiling, limit.rlim_cur);
  }
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGE_SIZE);
  if (pages > 0 && pageSize > 0) {
    const auto physicalPages = static_cast<std::uint64_t>(pages);
    const auto bytesPerPage = static_cast<std::uint64_t>(pageSize);
    // Saturates instead of wrapping on a machine too large to count in bytes.
    const std::uint64_t physical =
        physicalPages > ceiling / bytesPerPage ? ceiling : physicalPages * bytesPerPage;
    ceiling = std::min(ceiling, physical);
  }
  return ceiling;
}
