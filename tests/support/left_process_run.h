// A run of a program that leaves a process of its own behind, holding its
// standard output and error open, and never reads its input. On each system
// the test starts such a program and ends what it left; what the run is
// given and what it must give is here, the same for both.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <string>

#include "support/run_program.h"

namespace testsupport {

// The input: none, or more than a pipe holds, which the process left behind
// holds open too.
struct LeftProcessInput {
  const char* name;
  std::size_t bytes;
};

inline const LeftProcessInput kLeftProcessInputs[] = {
    {"None", 0},
    {"MoreThanAPipeHolds", std::size_t{1} << 20},
};

inline std::string leftProcessInputName(const testing::TestParamInfo<LeftProcessInput>& info) {
  return info.param.name;
}

// Runs program with input through the system's runProgram, whose options
// type is Options.
template <typename Options>
ProcessResult runLeavingAProcess(const std::string& program, const LeftProcessInput& input) {
  Options options;
  // Longer than the program takes by far, shorter than what it leaves.
  options.timeout = std::chrono::seconds(60);
  return runProgram(program, std::string(input.bytes, 'k'), options);
}

// The program writes "written" to its standard output and "reported" to its
// standard error, each a line, and exits with status 3: the run ended with
// the program, not with its pipes, and holds all that it wrote.
inline void expectEndedWithTheProgram(const ProcessResult& result) {
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_EQ(result.output, "written\n");
  EXPECT_EQ(result.errorOutput, "reported\n");
}

}  // namespace testsupport
