// A program that leaves a process of its own behind, holding its standard
// output and error open: the run ends with the program, not with its pipes,
// and holds all that the program wrote.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/left_process_run.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

class ProgramEnd : public testing::TestWithParam<testsupport::LeftProcessInput> {};

TEST_P(ProgramEnd, EndsTheRunThoughAProcessItStartedHoldsItsPipes) {
  const fs::path leftFile =
      fs::temp_directory_path() / ("left_" + std::to_string(::GetCurrentProcessId()) + ".pid");
  ::SetEnvironmentVariableA("ORVENDA_LEFT_PROCESS_FILE", leftFile.string().c_str());

  const testsupport::ProcessResult result =
      testsupport::runLeavingAProcess<testsupport::RunOptions>(LEAVES_A_PROCESS_BINARY, GetParam());

  ::SetEnvironmentVariableA("ORVENDA_LEFT_PROCESS_FILE", nullptr);
  DWORD left = 0;
  std::ifstream(leftFile) >> left;
  if (HANDLE process = ::OpenProcess(PROCESS_TERMINATE, FALSE, left); process != nullptr) {
    ::TerminateProcess(process, 1);
    ::CloseHandle(process);
  }
  std::error_code ignored;
  fs::remove(leftFile, ignored);
  testsupport::expectEndedWithTheProgram(result);
}

INSTANTIATE_TEST_SUITE_P(Inputs, ProgramEnd, testing::ValuesIn(testsupport::kLeftProcessInputs),
                         testsupport::leftProcessInputName);

}  // namespace
