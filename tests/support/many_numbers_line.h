// A number line larger than the small memories the memory-limit tests give
// a program: twenty million numbers, 40 MB of text, without its line end.
#pragma once

#include <string>

inline std::string manyNumbers() {
  std::string line = "1";
  line.reserve(40'000'002);
  for (int i = 0; i < 20'000'000; ++i) {
    line += "1 ";
  }
  return line;
}
