/*
 * Reads a whole file as raw bytes; an unreadable one is recorded as a test failure, not thrown.
 */
#include "support/file_io.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot read " << path;
    return {};
  }
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
