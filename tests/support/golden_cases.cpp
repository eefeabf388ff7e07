/*
 * Turns golden session files into parsed cases and replays their keys through tarnel's command
 * loop inside the test process.
 */
#include "support/golden_cases.h"

#include <ctime>

#include "command_loop.h"
#include "scripted_console.h"
#include "support/file_io.h"

SessionCase readGoldenCase(const std::filesystem::path& file, const SharedTexts& shared) {
  try {
    return parseSessionCase(readFile(file), shared);
  } catch (const SessionFormatError& error) {
    ADD_FAILURE() << file << ": " << error.what();
    return {};
  }
}

std::string keysName(const SessionKeys& keys) {
  return keys.label.empty() ? std::string("keys") : "keys " + keys.label;
}

namespace {

// A constant clock, so that output depending on the time is the same on each run.
std::time_t fixedTime() {
  return 1'700'000'000;
}

}  // namespace

std::string runTarnelInProcess(const SessionKeys& keys) {
  ScriptedConsole console(keys.bytes);
  EXPECT_EQ(runTarnel(console, fixedTime), 0) << keysName(keys);
  return console.output();
}

void TarnelGoldenCase::SetUp() {
  // A fatal assertion leaves SetUp here, so no case is parsed without its shared texts.
  ASSERT_NO_THROW(shared_ = readSharedTexts(kTarnelSharedFile));
  ASSERT_NO_THROW(case_ = parseSessionCase(readFile(file()), shared_));
}
