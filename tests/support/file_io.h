// Whole-file reads for tests.
#pragma once

#include <filesystem>
#include <string>

// The bytes of a file; when the file cannot be read, fails the calling test
// (naming the path) and returns "".
std::string readFile(const std::filesystem::path& path);
