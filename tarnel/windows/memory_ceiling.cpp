#include <windows.h>

#include <algorithm>

#include "job_memory_room.h"
#include "platform.h"
#include "system_memory_room.h"

namespace {

// The room a job the process runs in (set by a service manager, a build
// system or a CI runner) leaves it, or no limit.
std::uint64_t jobRoom() {
  return queriedJobMemoryRoom(::QueryInformationJobObject);
}

}  // namespace

// Read afresh on each call: the figures cost one call each, and the budget
// asks only where a request does not fit under its last reading.
std::uint64_t platformMemoryCeiling() {
  std::uint64_t ceiling = jobRoom();
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (::GlobalMemoryStatusEx(&status) != 0) {
    ceiling = std::min(ceiling, systemMemoryRoom(status));
  }
  return ceiling;
}
