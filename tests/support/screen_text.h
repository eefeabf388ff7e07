// Pieces of a whole session's screen, as a program writes it through a pipe.
#pragma once

#include <cstddef>
#include <string>

// What a command writes after `from` (its last prompt, say) up to the next
// menu: its reply, compared whole, so that a refusal with a line end or a
// stray byte after it shows. Searches from `start`; names `from` when it is
// not there.
inline std::string replyAfter(const std::string& screen, const std::string& from,
                              std::size_t start = 0) {
  std::size_t at = screen.find(from, start);
  if (at == std::string::npos) {
    return "<" + from + " not found>";
  }
  at += from.size();
  return screen.substr(at, screen.find("Orvenda", at) - at);
}

// Line number (from 1) of text, with its line end.
inline std::string lineOf(const std::string& text, int number) {
  std::size_t start = 0;
  for (int line = 1; line < number; ++line) {
    start = text.find('\n', start) + 1;
  }
  return text.substr(start, text.find('\n', start) + 1 - start);
}
