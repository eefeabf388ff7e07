// tarnel.exe and lirrow.exe in script mode: whatever standard input is (a
// pipe, a file, nothing) and whatever bytes it holds, they write exactly
// what the same session writes in-process, which is what the Linux build
// writes; output that cannot be written ends them as on Linux. (lirrow's
// golden transcript through a pipe is tests/session/lirrow_demo_test.cpp,
// which both systems run.)
#include <gtest/gtest.h>

#include <string>

#include "command_loop.h"
#include "scripted_console.h"
#include "support/run_program.h"

namespace {

using namespace std::string_literals;
using testsupport::ProgramInput;

std::string tarnelInProcess(const std::string& keys) {
  ScriptedConsole console(keys);
  EXPECT_EQ(runTarnel(console), 0);
  return console.output();
}

struct InputCase {
  const char* name;
  ProgramInput input;
  std::string keys;
};

class TarnelScriptInput : public testing::TestWithParam<InputCase> {};

TEST_P(TarnelScriptInput, WritesWhatTheSessionWritesInProcess) {
  const InputCase& input = GetParam();
  testsupport::RunOptions options;
  options.input = input.input;
  const testsupport::ProcessResult result =
      testsupport::runProgram(TARNEL_BINARY, input.keys, options);
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.errorOutput, "");
  EXPECT_EQ(result.output, tarnelInProcess(input.input == ProgramInput::closed ? "" : input.keys));
}

// 0x1A, carriage returns, NUL and bytes above 127 are input like any other:
// unassigned keys at the menu, blanks or unreadable numbers at a prompt.
const std::string kAwkwardKeys = "\x1a\n1\x1a\n13\r\nx\0\xff\n13 \r\nxw\rxq"s;

INSTANTIATE_TEST_SUITE_P(
    Inputs, TarnelScriptInput,
    testing::Values(InputCase{"Pipe", ProgramInput::pipe, "13\nxwxq"},
                    InputCase{"File", ProgramInput::file, "13\nxwxq"},
                    InputCase{"Closed", ProgramInput::closed, ""},
                    InputCase{"EmptyPipe", ProgramInput::pipe, ""},
                    InputCase{"AwkwardBytesInAPipe", ProgramInput::pipe, kAwkwardKeys},
                    InputCase{"AwkwardBytesInAFile", ProgramInput::file, kAwkwardKeys}),
    [](const testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

struct ClosedOutputCase {
  const char* name;
  const char* program;
  const char* keys;
  const char* errorLine;
};

class ClosedOutput : public testing::TestWithParam<ClosedOutputCase> {};

TEST_P(ClosedOutput, EndsWithStatusOneAndTheLinuxErrorLine) {
  testsupport::RunOptions options;
  options.output = testsupport::ProgramOutput::closed;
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
