// Whole-file reads for tests.
#pragma once

#include <filesystem>
#include <string>

// The bytes of a file; fails the calling test's expectations by returning ""
// and printing the path when the file cannot be read.
std::string readFile(const std::filesystem::path& path);
