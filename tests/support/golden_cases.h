// The golden sessions of tests/golden and the examples of examples/, where
// the build puts them, and what the golden tests of every program share:
// reading a case, naming its keys, running tarnel in-process on them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/session_files.h"

// tarnel's cases, one NAME.txt each, and the blocks they share.
inline const std::filesystem::path kTarnelCaseDir = std::filesystem::path(GOLDEN_DIR) / "tarnel";
inline const std::filesystem::path kTarnelSharedFile =
    std::filesystem::path(GOLDEN_DIR) / "tarnel-shared.txt";
// lirrow's one case: its whole run.
inline const std::filesystem::path kLirrowDemoFile =
    std::filesystem::path(GOLDEN_DIR) / "lirrow" / "demo.txt";
// The example sessions, NAME.keys beside NAME.out.
inline const std::filesystem::path kExamplesDir = EXAMPLES_DIR;

// The case in file, read with shared; a file that is no case fails the
// calling test and gives an empty case.
SessionCase readGoldenCase(const std::filesystem::path& file, const SharedTexts& shared = {});

// How a keys section is named in messages: "keys" or "keys LABEL".
std::string keysName(const SessionKeys& keys);

// What tarnel writes for keys in-process, at a fixed time of day.
std::string runTarnelInProcess(const SessionKeys& keys);

// A test of one of tarnel's golden cases, named by the test's parameter.
class TarnelGoldenCase : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override;

  static std::filesystem::path file() { return kTarnelCaseDir / (GetParam() + ".txt"); }

  SharedTexts shared_;
  SessionCase case_;
};
