// Golden sessions: each golden/tarnel/NAME.txt says what it shows, holds the
// keys of one session (or several that write the same screens) and the exact
// text tarnel writes for them through a pipe; golden/tarnel-shared.txt holds
// the blocks of lines that the cases name as {menu} and the like. Every case
// runs in-process and through the real binary. With UPDATE_GOLDEN=1 the
// binary's output is recorded into the files instead (golden/README.md).
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "command_loop.h"
#include "scripted_console.h"
#include "support/file_io.h"
#include "support/run_program.h"
#include "support/session_files.h"

namespace {

namespace fs = std::filesystem;

const fs::path kGoldenDir = fs::path(GOLDEN_DIR) / "tarnel";
const fs::path kSharedFile = fs::path(GOLDEN_DIR) / "tarnel-shared.txt";

std::time_t fixedTime() {
  return 1'700'000'000;
}

std::string keysName(const SessionKeys& keys) {
  return keys.label.empty() ? std::string("keys") : "keys " + keys.label;
}

std::string runInProcess(const SessionKeys& keys) {
  ScriptedConsole console(keys.bytes);
  EXPECT_EQ(runTarnel(console, fixedTime), 0) << keysName(keys);
  return console.output();
}

std::string runThroughPipe(const SessionKeys& keys) {
  testsupport::ProcessResult result = testsupport::runProgram(TARNEL_BINARY, keys.bytes);
  EXPECT_EQ(result.exitStatus, 0) << keysName(keys);
  return result.output;
}

class TarnelGolden : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    ASSERT_NO_THROW(shared_ = readSharedTexts(kSharedFile));
    ASSERT_NO_THROW(case_ = parseSessionCase(readFile(file()), shared_));
  }

  static fs::path file() { return kGoldenDir / (GetParam() + ".txt"); }

  SharedTexts shared_;
  SessionCase case_;
};

TEST_P(TarnelGolden, InProcess) {
  if (updatingGolden()) {
    GTEST_SKIP() << "recording: ThroughPipe runs both ways and writes the file";
  }
  std::vector<SessionRun> runs;
  for (const SessionKeys& keys : case_.keys) {
    runs.push_back({keysName(keys) + " in-process", runInProcess(keys)});
  }
  expectOrRecord(file(), shared_, runs);
}

// When recording, the in-process runs must agree with the binary too, so
// that nothing is recorded that one of the two ways would not write.
TEST_P(TarnelGolden, ThroughPipe) {
  std::vector<SessionRun> runs;
  for (const SessionKeys& keys : case_.keys) {
    runs.push_back({keysName(keys) + " through a pipe", runThroughPipe(keys)});
    if (updatingGolden()) {
      runs.push_back({keysName(keys) + " in-process", runInProcess(keys)});
    }
  }
  expectOrRecord(file(), shared_, runs);
}

INSTANTIATE_TEST_SUITE_P(Sessions, TarnelGolden, testing::ValuesIn(caseNames(kGoldenDir)),
                         sessionTestName);

}  // namespace
