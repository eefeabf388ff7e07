// The room a job object leaves the process, from its extended limits, apart
// from the system so that each limit flag can be checked against the field
// it guards (no job can be set up under wine, nor without rights to one).
#pragma once

#include <windows.h>

#include <cstdint>

// What QueryInformationJobObject(JobObjectExtendedLimitInformation) gives,
// the parts that bound memory.
struct JobMemoryLimits {
  DWORD limitFlags = 0;                  // BasicLimitInformation.LimitFlags
  std::uint64_t processMemoryLimit = 0;  // the commit each process may hold
  std::uint64_t jobMemoryLimit = 0;      // the commit all the job's processes may hold
  std::uint64_t peakJobMemoryUsed = 0;   // the most the job has committed so far
};

// The bytes the job lets the process commit, or the largest value where it
// sets no memory limit. JOB_OBJECT_LIMIT_PROCESS_MEMORY guards
// processMemoryLimit, a bound on the process's whole commit, taken as it is
// (as RLIMIT_AS is on Linux). JOB_OBJECT_LIMIT_JOB_MEMORY guards
// jobMemoryLimit, shared with the job's other processes: the room is what
// the job has not used. The limit information tells only the job's peak,
// never less than what it holds now, so the room is never overstated: a
// request accepted on it can be committed, and other processes of the job
// (a build's compilers, a service's workers) are not starved; the price is
// a refusal where the job once held more than it holds now.
std::uint64_t jobMemoryRoom(const JobMemoryLimits& job);

// The same from QueryInformationJobObject's own result and figures: a query
// that failed (the process is in no job) leaves no limit. Kept apart from the
// call so that both outcomes can be tried: wine's query succeeds, with every
// figure 0, in a job or not.
std::uint64_t queriedJobMemoryRoom(BOOL queried, const JOBOBJECT_EXTENDED_LIMIT_INFORMATION& job);

// QueryInformationJobObject's type, so that a test can stand in for it.
using JobInformationQuery = BOOL(WINAPI*)(HANDLE, JOBOBJECTINFOCLASS, LPVOID, DWORD, LPDWORD);

// The room the process's own job leaves it, from query asked for that job's
// extended limits into a whole JOBOBJECT_EXTENDED_LIMIT_INFORMATION: a query
// given any other size fails, and a failed query leaves no limit, so the
// size is what a test can check and a system cannot show.
std::uint64_t queriedJobMemoryRoom(JobInformationQuery query);
