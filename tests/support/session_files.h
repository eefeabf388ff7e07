// Session files for table-driven tests: NAME.keys (the input) beside
// NAME.out (the exact output) in one directory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// The NAMEs of every NAME.keys in directory, sorted; empty when it is missing.
std::vector<std::string> sessionNames(const std::filesystem::path& directory);

// A test name for a session: every character but letters and digits becomes '_'.
std::string sessionTestName(const testing::TestParamInfo<std::string>& info);
