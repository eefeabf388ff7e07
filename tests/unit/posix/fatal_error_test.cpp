// Fatal errors of the standard console while finished screens still wait to
// be written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>

#include "console.h"
#include "console_platform.h"
#include "support/posix/child_wait.h"
#include "support/posix/posix_run_options.h"
#include "support/program_failures.h"

namespace {

using testsupport::readWholeFile;
using testsupport::temporaryFile;

using testsupport::FailureCase;

class FatalError : public testing::TestWithParam<FailureCase> {};

// The program composes screens and then fails before anything flushes them;
// run in a child whose standard output is a file.
TEST_P(FatalError, WritesTheComposedScreensFirst) {
  const FailureCase& c = GetParam();
  const int output = temporaryFile();
  const int errors = temporaryFile();
  const int input = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(output, 0);
  ASSERT_GE(errors, 0);
  ASSERT_GE(input, 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(input, STDIN_FILENO);
    ::dup2(output, STDOUT_FILENO);
    ::dup2(errors, STDERR_FILENO);
    const int status = runOnStandardConsole("prog", [&c](Console& console) {
      console.write("first screen\n");
      console.write("second screen, no line end");
      c.fail();
      return 0;
    });
    ::_exit(status);
  }
  ::close(input);
  const std::optional<int> ended = testsupport::waitForChild(pid, std::chrono::seconds(20));
  const int status = ended.value_or(0);
  EXPECT_TRUE(ended) << "the child did not end";
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(readWholeFile(output), "first screen\nsecond screen, no line end");
  EXPECT_EQ(readWholeFile(errors), std::string("prog: ") + c.reason + "\n");
  ::close(output);
  ::close(errors);
}

INSTANTIATE_TEST_SUITE_P(Errors, FatalError, testing::ValuesIn(testsupport::kProgramFailures),
                         testsupport::failureName);

}  // namespace
