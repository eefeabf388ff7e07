// Session files as a Windows editor saves them, for the tests that play every
// session file both ways.
#pragma once

#include <string>
#include <string_view>

// text with every LF written as CR LF.
inline std::string withWindowsLineEnds(std::string_view text) {
  std::string converted;
  converted.reserve(text.size() + text.size() / 8);
  for (const char c : text) {
    if (c == '\n') {
      converted += '\r';
    }
    converted += c;
  }
  return converted;
}
