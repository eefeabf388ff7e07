// The fixed seeds the model-based tests run, one test each, named in the
// test's name so that a failure replays exactly.
#pragma once

#include <gtest/gtest.h>

#include <string>

inline auto modelSeeds() {
  return testing::Range(1U, 21U);
}

// "SeedN", for INSTANTIATE_TEST_SUITE_P.
inline std::string seedName(const testing::TestParamInfo<unsigned>& info) {
  return "Seed" + std::to_string(info.param);
}
