/*
 * Reduces a job's extended limits to one byte count: the figures are queried, a failed query
 * becomes no limit, and otherwise the smallest bound whose flag is set wins.
 */
#include "job_memory_room.h"

#include <algorithm>
#include <limits>

std::uint64_t jobMemoryRoom(const JobMemoryLimits& job) {
  std::uint64_t room = std::numeric_limits<std::uint64_t>::max();
  if ((job.limitFlags & JOB_OBJECT_LIMIT_PROCESS_MEMORY) != 0) {
    room = std::min(room, job.processMemoryLimit);
  }
  if ((job.limitFlags & JOB_OBJECT_LIMIT_JOB_MEMORY) != 0) {
    // Capping the peak at the limit keeps the unsigned subtraction below from wrapping: limit 100
    // and peak 120 give used 100, room 0.
    const std::uint64_t used = std::min(job.peakJobMemoryUsed, job.jobMemoryLimit);
    room = std::min(room, job.jobMemoryLimit - used);
  }
  return room;
}

std::uint64_t queriedJobMemoryRoom(BOOL queried, const JOBOBJECT_EXTENDED_LIMIT_INFORMATION& job) {
  if (queried == 0) {
    return std::numeric_limits<std::uint64_t>::max();
  }
  return jobMemoryRoom(JobMemoryLimits{job.BasicLimitInformation.LimitFlags, job.ProcessMemoryLimit,
                                       job.JobMemoryLimit, job.PeakJobMemoryUsed});
}

std::uint64_t queriedJobMemoryRoom(JobInformationQuery query) {
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION job{};
  // A null job handle means the calling process's own job.
  const BOOL queried = query(nullptr, JobObjectExtendedLimitInformation, &job, sizeof job, nullptr);
  return queriedJobMemoryRoom(queried, job);
}
