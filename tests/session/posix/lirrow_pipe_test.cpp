// lirrow with standard input /dev/null or a pipe of keys it never needs:
// the whole transcript, status 0, nothing on standard error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/golden_cases.h"
#include "support/posix/posix_run_options.h"
#include "support/session_files.h"

namespace {

struct PipeRun {
  const char* name;
  bool fromDevNull;  // standard input is /dev/null, not a pipe
  const char* keys;  // fed through the pipe otherwise
};

class DemoBinaryPipeTest : public ::testing::TestWithParam<PipeRun> {};

TEST_P(DemoBinaryPipeTest, WritesTheGoldenTranscriptAndExitsZero) {
  const PipeRun& run = GetParam();
  testsupport::PosixRunOptions options;
  const int devNull = run.fromDevNull ? ::open("/dev/null", O_RDONLY) : -1;
  if (run.fromDevNull) {
    ASSERT_GE(devNull, 0);
    options.inputFd = devNull;
  }
  const testsupport::ProcessResult result =
      testsupport::runProgram(LIRROW_BINARY, run.keys, options);
  if (devNull >= 0) {
    ::close(devNull);
  }

  EXPECT_EQ(result.output, readGoldenCase(kLirrowDemoFile).output);
  EXPECT_EQ(result.errorOutput, "");
  EXPECT_EQ(result.exitStatus, 0);
}

INSTANTIATE_TEST_SUITE_P(Inputs, DemoBinaryPipeTest,
                         ::testing::Values(PipeRun{"FromDevNull", true, ""},
                                           PipeRun{"FromThreeKeys", false, "xyz"}),
                         [](const ::testing::TestParamInfo<PipeRun>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
