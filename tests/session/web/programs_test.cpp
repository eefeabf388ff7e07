// tarnel.js and lirrow.js under node in script mode: whatever standard input
// is (a pipe, a file, nothing) and whatever bytes it holds, they write exactly
// what the same session writes in-process, which is what the Linux build
// writes; input that cannot be read and output that cannot be written end
// them as on Linux, with the same error line and status 1.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "command_loop.h"
#include "demo.h"
#include "scripted_console.h"
#include "support/web/web_run_options.h"

namespace {

using namespace std::string_literals;
using testsupport::ProcessResult;
using testsupport::WebInput;
using testsupport::WebOutput;
using testsupport::WebRunOptions;

std::string tarnelInProcess(const std::string& keys) {
  ScriptedConsole console(keys);
  EXPECT_EQ(runTarnel(console), 0);
  return console.output();
}

std::string lirrowInProcess(const std::string& keys) {
  ScriptedConsole console(keys);
  runListDemo(console);
  return console.output();
}

struct InputCase {
  const char* name;
  WebInput input;
  std::string keys;
};

void PrintTo(const InputCase& c, std::ostream* os) {
  *os << c.name;
}

class TarnelScriptInput : public testing::TestWithParam<InputCase> {};

TEST_P(TarnelScriptInput, WritesWhatTheSessionWritesInProcess) {
  const InputCase& c = GetParam();
  WebRunOptions options;
  options.input = c.input;
  const ProcessResult result = testsupport::runProgram(TARNEL_BINARY, c.keys, options);
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.errorOutput, "");
  const bool unread = c.input == WebInput::nothing || c.input == WebInput::writeOnly;
  EXPECT_EQ(result.output, tarnelInProcess(unread ? "" : c.keys));
}

// 0x1A, carriage returns, NUL and bytes above 127 are input like any other:
// unassigned keys at the menu, blanks or unreadable numbers at a prompt.
const std::string kAwkwardKeys = "\x1a\n1\x1a\n13\r\nx\0\xff\n13 \r\nxw\rxq"s;

// More than the program reads in one block (4 KiB) and more than a pipe
// holds (64 KiB): vectors added, then listed.
std::string manyKeys() {
  std::string keys;
  for (int k = 0; k < 3000; ++k) {
    keys += "15\nx";
  }
  return keys + "wxq";
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, TarnelScriptInput,
    testing::Values(InputCase{"Pipe", WebInput::pipe, "13\nxwxq"},
                    InputCase{"File", WebInput::file, "13\nxwxq"},
                    InputCase{"Nothing", WebInput::nothing, ""},
                    // node build-web/bin/tarnel.js 0>FILE: reads fail with
                    // EBADF, which ends the input (EXIT) as on Linux.
                    InputCase{"WriteOnlyFile", WebInput::writeOnly, "wxq"},
                    InputCase{"EmptyPipe", WebInput::pipe, ""},
                    InputCase{"AwkwardBytesInAPipe", WebInput::pipe, kAwkwardKeys},
                    InputCase{"AwkwardBytesInAFile", WebInput::file, kAwkwardKeys},
                    InputCase{"ManyBlocksInAPipe", WebInput::pipe, manyKeys()}),
    [](const testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

// Standard input that cannot be read at all: none (node's /dev/null), or a
// file open only for writing (node build-web/bin/lirrow.js 0>FILE), whose
// reads fail with EBADF. Both end the input, as on Linux.
class LirrowUnreadableInput : public testing::TestWithParam<WebInput> {};

TEST_P(LirrowUnreadableInput, WritesItsWholeText) {
  WebRunOptions options;
  options.input = GetParam();
  const ProcessResult result = testsupport::runProgram(LIRROW_BINARY, "", options);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.errorOutput, "");
  EXPECT_EQ(result.output, lirrowInProcess(""));
}

INSTANTIATE_TEST_SUITE_P(Inputs, LirrowUnreadableInput,
                         testing::Values(WebInput::nothing, WebInput::writeOnly),
                         [](const testing::TestParamInfo<WebInput>& info) {
                           return info.param == WebInput::nothing ? "Nothing" : "WriteOnlyFile";
                         });

// --- Streams that fail ---------------------------------------------------------------

struct FailureCase {
  const char* name;
  const char* program;
  WebInput input;
  WebOutput output;
  const char* keys;
  const char* errorLine;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

class FailingStream : public testing::TestWithParam<FailureCase> {};

TEST_P(FailingStream, EndsWithStatusOneAndTheLinuxErrorLine) {
  const FailureCase& c = GetParam();
  WebRunOptions options;
  options.input = c.input;
  options.output = c.output;
  const ProcessResult result = testsupport::runProgram(c.program, c.keys, options);
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.errorOutput, std::string(c.errorLine) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Streams, FailingStream,
    testing::Values(
        FailureCase{"TarnelToAPipeWithoutReader", TARNEL_BINARY, WebInput::pipe,
                    WebOutput::brokenPipe, "wxq",
                    "tarnel: cannot write to standard output: Broken pipe"},
        FailureCase{"LirrowToAPipeWithoutReader", LIRROW_BINARY, WebInput::pipe,
                    WebOutput::brokenPipe, "abc",
                    "lirrow: cannot write to standard output: Broken pipe"},
        FailureCase{"TarnelToAFullDevice", TARNEL_BINARY, WebInput::pipe, WebOutput::fullDevice,
                    "wxq", "tarnel: cannot write to standard output: No space left on device"},
        FailureCase{"LirrowToAFullDevice", LIRROW_BINARY, WebInput::pipe, WebOutput::fullDevice,
                    "abc", "lirrow: cannot write to standard output: No space left on device"},
        FailureCase{"TarnelFromADirectory", TARNEL_BINARY, WebInput::directory, WebOutput::nothing,
                    "", "tarnel: cannot read standard input: Is a directory"},
        FailureCase{"LirrowFromADirectory", LIRROW_BINARY, WebInput::directory, WebOutput::nothing,
                    "", "lirrow: cannot read standard input: Is a directory"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// A read that fails comes after the screen composed before it, which is
// written first, as on Linux.
TEST(ReadError, DirectoryAsInputIsReportedAfterTheComposedScreen) {
  WebRunOptions options;
  options.input = WebInput::directory;
  const ProcessResult tarnel = testsupport::runProgram(TARNEL_BINARY, "", options);
  EXPECT_EQ(tarnel.exitStatus, 1);
  // The menu, up to the key read that failed: all that an empty input
  // writes before its end.
  const std::string menu = tarnelInProcess("");
  ASSERT_EQ(menu.substr(menu.size() - 4), "EXIT");
  EXPECT_EQ(tarnel.output, menu.substr(0, menu.size() - 4));
}

}  // namespace
