// tarnel.exe and lirrow.exe in script mode: whatever standard input is (a
// pipe, a file, nothing) and whatever bytes it holds, they write exactly
// what the same session writes in-process, which is what the Linux build
// writes; output that cannot be written ends them as on Linux.
#include <gtest/gtest.h>

#include <string>

#include "command_loop.h"
#include "scripted_console.h"
#include "support/golden_cases.h"
#include "support/run_program.h"
#include "support/session_files.h"
#include "support/windows_line_ends.h"

namespace {

using namespace std::string_literals;
using testsupport::kClosed;
using testsupport::kFile;
using testsupport::kPipe;

std::string tarnelInProcess(const std::string& keys) {
  ScriptedConsole console(keys);
  EXPECT_EQ(runTarnel(console), 0);
  return console.output();
}

struct InputCase {
  const char* name;
  int inputFd;
  std::string keys;
};

class TarnelScriptInput : public testing::TestWithParam<InputCase> {};

TEST_P(TarnelScriptInput, WritesWhatTheSessionWritesInProcess) {
  const InputCase& input = GetParam();
  testsupport::RunOptions options;
  options.inputFd = input.inputFd;
  const testsupport::ProcessResult result =
      testsupport::runProgram(TARNEL_BINARY, input.keys, options);
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.errorOutput, "");
  EXPECT_EQ(result.output, tarnelInProcess(input.inputFd == kClosed ? "" : input.keys));
}

// 0x1A, carriage returns, NUL and bytes above 127 are input like any other:
// unassigned keys at the menu, blanks or unreadable numbers at a prompt.
const std::string kAwkwardKeys = "\x1a\n1\x1a\n13\r\nx\0\xff\n13 \r\nxw\rxq"s;

INSTANTIATE_TEST_SUITE_P(
    Inputs, TarnelScriptInput,
    testing::Values(InputCase{"Pipe", kPipe, "13\nxwxq"}, InputCase{"File", kFile, "13\nxwxq"},
                    InputCase{"Closed", kClosed, ""}, InputCase{"EmptyPipe", kPipe, ""},
                    InputCase{"AwkwardBytesInAPipe", kPipe, kAwkwardKeys},
                    InputCase{"AwkwardBytesInAFile", kFile, kAwkwardKeys}),
    [](const testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

TEST(LirrowScript, EveryGoldenKeySetWritesTheTranscript) {
  const SessionCase golden = readGoldenCase(kLirrowDemoFile);
  ASSERT_FALSE(golden.keys.empty());
  for (const SessionKeys& keys : golden.keys) {
    // The same keys saved with Windows line ends (CR LF) play the same.
    for (const std::string& input : {keys.bytes, withWindowsLineEnds(keys.bytes)}) {
      const testsupport::ProcessResult result = testsupport::runProgram(LIRROW_BINARY, input);
      EXPECT_EQ(result.exitStatus, 0) << keysName(keys);
      EXPECT_EQ(result.errorOutput, "") << keysName(keys);
      EXPECT_EQ(result.output, golden.output) << keysName(keys);
    }
  }
}

struct ClosedOutputCase {
  const char* name;
  const char* program;
  const char* keys;
  const char* errorLine;
};

class ClosedOutput : public testing::TestWithParam<ClosedOutputCase> {};

TEST_P(ClosedOutput, EndsWithStatusOneAndTheLinuxErrorLine) {
  testsupport::RunOptions options;
  options.outputFd = kClosed;
  const testsupport::ProcessResult result =
      testsupport::runProgram(GetParam().program, GetParam().keys, options);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.errorOutput, GetParam().errorLine);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ClosedOutput,
    testing::Values(ClosedOutputCase{"Tarnel", TARNEL_BINARY, "wxq",
                                     "tarnel: cannot write to standard output: Bad file "
                                     "descriptor\n"},
                    ClosedOutputCase{"Lirrow", LIRROW_BINARY, "abc",
                                     "lirrow: cannot write to standard output: Bad file "
                                     "descriptor\n"}),
    [](const testing::TestParamInfo<ClosedOutputCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
