#include <windows.h>

#include <algorithm>
#include <limits>

#include "platform.h"

namespace {

// The memory limit of a job the process runs in (set by a service manager or
// a build system), or no limit.
std::uint64_t jobMemoryLimit() {
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION job{};
  if (::QueryInformationJobObject(nullptr, JobObjectExtendedLimitInformation, &job, sizeof job,
                                  nullptr) == 0) {
    return std::numeric_limits<std::uint64_t>::max();  // in no job
  }
  std::uint64_t limit = std::numeric_limits<std::uint64_t>::max();
  const DWORD flags = job.BasicLimitInformation.LimitFlags;
  if ((flags & JOB_OBJECT_LIMIT_PROCESS_MEMORY) != 0) {
    limit = std::min<std::uint64_t>(limit, job.ProcessMemoryLimit);
  }
  if ((flags & JOB_OBJECT_LIMIT_JOB_MEMORY) != 0) {
    limit = std::min<std::uint64_t>(limit, job.JobMemoryLimit);
  }
  return limit;
}

}  // namespace

std::uint64_t platformMemoryCeiling() {
  std::uint64_t ceiling = jobMemoryLimit();
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (::GlobalMemoryStatusEx(&status) != 0) {
    // The physical memory, and the user address space the process has.
    ceiling = std::min<std::uint64_t>(ceiling, status.ullTotalPhys);
    ceiling = std::min<std::uint64_t>(ceiling, status.ullTotalVirtual);
  }
  return ceiling;
}
