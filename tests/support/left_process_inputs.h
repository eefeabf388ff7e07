// The inputs given to a program that leaves a process of its own behind,
// holding its pipes, and never reads them: none, or more than a pipe holds,
// which the process it leaves holds open too. For the test, on each system,
// that such a run ends with the program.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace testsupport {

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

}  // namespace testsupport
