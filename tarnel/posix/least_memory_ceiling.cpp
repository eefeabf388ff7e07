/*
 * Lowers a ceiling that starts unlimited by the figures that are known; with none known, the
 * largest 64-bit value comes back.
 */
#include "least_memory_ceiling.h"

#include <algorithm>
#include <limits>

std::uint64_t leastMemoryCeiling(std::optional<std::uint64_t> addressSpaceLimit,
                                 std::optional<std::uint64_t> systemRoom,
                                 std::uint64_t physicalMemory) {
  std::uint64_t ceiling = addressSpaceLimit.value_or(std::numeric_limits<std::uint64_t>::max());
  // A present 0 means no room and yields 0, unlike a physicalMemory of 0, which is skipped.
  if (systemRoom) {
    return std::min(ceiling, *systemRoom);
  }
  if (physicalMemory != 0) {
    ceiling = std::min(ceiling, physicalMemory);
  }
  return ceiling;
}
