// A program that leaves a process of its own behind, holding its standard
// output and error open: the run ends with the program, not with its pipes,
// and holds all that the program wrote.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/left_process_inputs.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

class ProgramEnd : public testing::TestWithParam<testsupport::LeftProcessInput> {};

TEST_P(ProgramEnd, EndsTheRunThoughAProcessItStartedHoldsItsPipes) {
  const fs::path leftFile =
      fs::temp_directory_path() / ("left_" + std::to_string(::GetCurrentProcessId()) + ".pid");
  ::SetEnvironmentVariableA("ORVENDA_LEFT_PROCESS_FILE", leftFile.string().c_str());
  testsupport::RunOptions options;
  // Longer than the program takes by far, shorter than what it leaves.
  options.timeout = std::chrono::seconds(60);

  const testsupport::ProcessResult result =
      testsupport::runProgram(LEAVES_A_PROCESS_BINARY, std::string(GetParam().bytes, 'k'), options);

  ::SetEnvironmentVariableA("ORVENDA_LEFT_PROCESS_FILE", nullptr);
  DWORD left = 0;
  std::ifstream(leftFile) >> left;
  if (HANDLE process = ::OpenProcess(PROCESS_TERMINATE, FALSE, left); process != nullptr) {
    ::TerminateProcess(process, 1);
    ::CloseHandle(process);
  }
  std::error_code ignored;
  fs::remove(leftFile, ignored);
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_EQ(result.output, "written\n");
  EXPECT_EQ(result.errorOutput, "reported\n");
}

INSTANTIATE_TEST_SUITE_P(Inputs, ProgramEnd, testing::ValuesIn(testsupport::kLeftProcessInputs),
                         testsupport::leftProcessInputName);

}  // namespace
