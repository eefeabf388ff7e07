// A program that leaves a process of its own behind, holding its standard
// output and error open: the run ends with the program, not with its pipes,
// and holds all that the program wrote.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/left_process_run.h"
#include "support/posix/posix_run_options.h"

namespace {

namespace fs = std::filesystem;

class ProgramEnd : public testing::TestWithParam<testsupport::LeftProcessInput> {};

TEST_P(ProgramEnd, EndsTheRunThoughAProcessItStartedHoldsItsPipes) {
  const fs::path folder = fs::temp_directory_path() / ("program_end_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path script = folder / "leaves-a-process";
  const fs::path leftPid = folder / "left.pid";
  // The sleep inherits the program's standard streams, as wine's services do.
  std::ofstream(script) << "#!/bin/sh\n"
                        << "sleep 600 &\n"
                        << "echo $! > '" << leftPid.string() << "'\n"
                        << "echo written\n"
                        << "echo reported >&2\n"
                        << "exit 3\n";
  fs::permissions(script, fs::perms::owner_all);

  const testsupport::ProcessResult result =
      testsupport::runLeavingAProcess<testsupport::PosixRunOptions>(script, GetParam());

  int left = 0;
  std::ifstream(leftPid) >> left;
  if (left > 0) {
    ::kill(left, SIGKILL);
  }
  fs::remove_all(folder);
  testsupport::expectEndedWithTheProgram(result);
}

INSTANTIATE_TEST_SUITE_P(Inputs, ProgramEnd, testing::ValuesIn(testsupport::kLeftProcessInputs),
                         testsupport::leftProcessInputName);

}  // namespace
