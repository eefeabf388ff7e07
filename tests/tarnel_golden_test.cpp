// Golden transcripts: each golden/tarnel/NAME.keys holds the bytes of one
// session as a person types it, and NAME.out the exact screen text tarnel
// writes for it through a pipe. Every pair runs in-process and through the
// real binary.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "command_loop.h"
#include "scripted_console.h"
#include "support/file_io.h"
#include "support/process_pipe.h"
#include "support/session_files.h"

namespace {

namespace fs = std::filesystem;

const fs::path kGoldenDir = fs::path(GOLDEN_DIR) / "tarnel";

std::time_t fixedTime() {
  return 1'700'000'000;
}

class TarnelGolden : public testing::TestWithParam<std::string> {
 protected:
  std::string keys() const { return readFile(kGoldenDir / (GetParam() + ".keys")); }
  std::string expected() const { return readFile(kGoldenDir / (GetParam() + ".out")); }
};

TEST_P(TarnelGolden, InProcess) {
  ScriptedConsole console(keys());
  EXPECT_EQ(runTarnel(console, fixedTime), 0);
  EXPECT_EQ(console.output(), expected());
}

TEST_P(TarnelGolden, ThroughPipe) {
  ProcessResult result = runWithInput(TARNEL_BINARY, keys());
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.output, expected());
}

INSTANTIATE_TEST_SUITE_P(Sessions, TarnelGolden, testing::ValuesIn(sessionNames(kGoldenDir)),
                         sessionTestName);

}  // namespace
