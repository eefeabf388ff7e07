// The room a job's memory limits leave, flag by flag: each limit counts only
// under its own flag, the per-process one as a whole, the job's less what the
// job has used.
#include "windows/job_memory_room.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
// The largest 64-bit value means that no limit applies; 0 is the opposite, a limit with nothing
// left under it.
constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();

struct JobCase {
  const char* name;
  // Filled by position in the table: the flags, the per-process limit, the job's limit, and what
  // the job has used.
  JobMemoryLimits job;
  std::uint64_t room;
};

class JobMemoryRoom : public ::testing::TestWithParam<JobCase> {};

TEST_P(JobMemoryRoom, IsTheLimitUnderItsOwnFlag) {
  EXPECT_EQ(jobMemoryRoom(GetParam().job), GetParam().room);
}

// Fields whose flag is off often hold figures too, so reading one without its flag changes the
// result. Use beyond the limit must give 0: 200 - 250 in unsigned arithmetic would wrap to an
// enormous room. With both flags set the smaller room wins: 400 - 50 leaves 350, so the process
// limit of 100 holds; 400 - 350 leaves 50, which is below it.
INSTANTIATE_TEST_SUITE_P(
    Jobs, JobMemoryRoom,
    ::testing::Values(
        JobCase{"NoFlags", {0, 100 * kMiB, 200 * kMiB, 50 * kMiB}, kNoLimit},
        JobCase{"OtherLimitsOnly",
                {JOB_OBJECT_LIMIT_ACTIVE_PROCESS | JOB_OBJECT_LIMIT_WORKINGSET, 100 * kMiB,
                 200 * kMiB, 50 * kMiB},
                kNoLimit},
        JobCase{"ProcessLimit", {JOB_OBJECT_LIMIT_PROCESS_MEMORY, 100 * kMiB, 0, 0}, 100 * kMiB},
        JobCase{"ProcessLimitIgnoresTheJobFields",
                {JOB_OBJECT_LIMIT_PROCESS_MEMORY, 100 * kMiB, 30 * kMiB, 20 * kMiB},
                100 * kMiB},
        JobCase{"JobLimitLessItsUse",
                {JOB_OBJECT_LIMIT_JOB_MEMORY, 0, 200 * kMiB, 50 * kMiB},
                150 * kMiB},
        JobCase{"JobLimitIgnoresTheProcessField",
                {JOB_OBJECT_LIMIT_JOB_MEMORY, 10 * kMiB, 200 * kMiB, 50 * kMiB},
                150 * kMiB},
        JobCase{"JobLimitUsedUp", {JOB_OBJECT_LIMIT_JOB_MEMORY, 0, 200 * kMiB, 250 * kMiB}, 0},
        JobCase{"BothTheProcessLimitSmaller",
                {JOB_OBJECT_LIMIT_PROCESS_MEMORY | JOB_OBJECT_LIMIT_JOB_MEMORY, 100 * kMiB,
                 400 * kMiB, 50 * kMiB},
                100 * kMiB},
        JobCase{"BothTheJobsRoomSmaller",
                {JOB_OBJECT_LIMIT_PROCESS_MEMORY | JOB_OBJECT_LIMIT_JOB_MEMORY, 100 * kMiB,
                 400 * kMiB, 350 * kMiB},
                50 * kMiB}),
    [](const ::testing::TestParamInfo<JobCase>& info) { return std::string(info.param.name); });

JOBOBJECT_EXTENDED_LIMIT_INFORMATION processLimitOf(std::uint64_t limit) {
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION job{};
  job.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY;
  job.ProcessMemoryLimit = limit;
  return job;
}

struct QueryCase {
  const char* name;
  BOOL queried;
  std::uint64_t room;
};

class QueriedJobMemoryRoom : public ::testing::TestWithParam<QueryCase> {};

// Any nonzero BOOL is success; the figures of a failed query are not read.
TEST_P(QueriedJobMemoryRoom, CountsTheFiguresOnlyWhenTheQuerySucceeded) {
  // The structure holds a 100 MiB limit even in the failed case, so getting no limit there shows
  // that it was ignored.
  EXPECT_EQ(queriedJobMemoryRoom(GetParam().queried, processLimitOf(100 * kMiB)), GetParam().room);
}

INSTANTIATE_TEST_SUITE_P(Queries, QueriedJobMemoryRoom,
                         ::testing::Values(QueryCase{"Failed", FALSE, kNoLimit},
                                           QueryCase{"Succeeded", TRUE, 100 * kMiB},
                                           QueryCase{"SucceededWithAnyNonzero", 7, 100 * kMiB}),
                         [](const ::testing::TestParamInfo<QueryCase>& info) {
                           return std::string(info.param.name);
                         });

// A zeroed structure has no flags set, so its zero limits must not be taken for a room of 0.
TEST(QueriedJobMemoryRoomInNoLimitedJob, IsNoLimit) {
  EXPECT_EQ(queriedJobMemoryRoom(TRUE, JOBOBJECT_EXTENDED_LIMIT_INFORMATION{}), kNoLimit);
}

// QueryInformationJobObject as Windows answers it for a process whose job
// limits each process to 100 MiB: it fails with ERROR_BAD_LENGTH unless
// given the whole structure its class names. Each call is kept.
struct JobQueryCall {
  HANDLE job;
  JOBOBJECTINFOCLASS infoClass;
  DWORD length;
  bool returnLengthAsked;
};
// At namespace scope because the query's signature has no parameter through which a test could
// pass its own vector.
std::vector<JobQueryCall> jobQueryCalls;

BOOL WINAPI limitedJobQuery(HANDLE job, JOBOBJECTINFOCLASS infoClass, LPVOID information,
                            DWORD length, LPDWORD returnLength) {
  // Recorded before the checks, so that a refused call is kept as well.
  jobQueryCalls.push_back({job, infoClass, length, returnLength != nullptr});
  if (infoClass != JobObjectExtendedLimitInformation ||
      length != sizeof(JOBOBJECT_EXTENDED_LIMIT_INFORMATION) || information == nullptr) {
    ::SetLastError(ERROR_BAD_LENGTH);
    return FALSE;
  }
  *static_cast<JOBOBJECT_EXTENDED_LIMIT_INFORMATION*>(information) = processLimitOf(100 * kMiB);
  // The returned length is optional, so a null pointer is no error.
  if (returnLength != nullptr) {
    *returnLength = length;
  }
  return TRUE;
}

TEST(QueriedJobMemoryRoomOfTheProcess, AsksForTheWholeExtendedLimitsOfItsOwnJob) {
  jobQueryCalls.clear();
  EXPECT_EQ(queriedJobMemoryRoom(limitedJobQuery), 100 * kMiB);
  // Stops the test on any other count, so the indexing below never reaches into an empty vector.
  ASSERT_EQ(jobQueryCalls.size(), 1U);
  EXPECT_EQ(jobQueryCalls[0].job, nullptr);  // the job the process is in
  EXPECT_EQ(jobQueryCalls[0].infoClass, JobObjectExtendedLimitInformation);
  EXPECT_EQ(jobQueryCalls[0].length, sizeof(JOBOBJECT_EXTENDED_LIMIT_INFORMATION));
  EXPECT_FALSE(jobQueryCalls[0].returnLengthAsked);
}

}  // namespace
