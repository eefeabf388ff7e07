// What the programs write on a pseudo-terminal, where every "\n" reads back
// as "\r\n", and how long a test waits for it.
#pragma once

#include <chrono>
#include <string>

#include "terminal_codes.h"

namespace testsupport {

// The longest wait for text or an exit that must come. A wait ends as soon as
// it comes, so only a failing test waits this long: generous for a sanitizer
// build on a loaded machine, yet far below a hang.
inline constexpr std::chrono::milliseconds kWait{10000};
// How long a program must stay silent (or alive) to count as waiting.
inline constexpr std::chrono::milliseconds kQuiet{300};

inline const std::string kClear(kClearScreenCodes);
// The last line of tarnel's menu: it waits for a key after it.
inline constexpr char kMenuEnd[] = "X - Wyjdz z programu\r\n";
// tarnel's reply to a key that is no command.
inline constexpr char kUnassigned[] =
    "\r\nWybor niepoprawny, badz funkcja nie zostala zaimplementowana!\r\n";
// The last text before lirrow's first wait for a key.
inline constexpr char kLirrowFirstScreen[] = "lista jest pusta\r\n";

// Keys to send, and the screen text that shows they were taken.
struct Exchange {
  std::string keys;
  std::string shows;
};

// text as the terminal's output processing delivers it: each "\n" as "\r\n".
inline std::string asOnTerminal(const std::string& text) {
  std::string converted;
  for (char c : text) {
    if (c == '\n') {
      converted += '\r';
    }
    converted += c;
  }
  return converted;
}

}  // namespace testsupport
