#include "console_screen_sink.h"

#include "terminal_codes.h"

void ConsoleScreenSink::put(std::string_view text) {
  for (std::size_t at = text.find(kClearScreenCodes); at != std::string_view::npos;
       at = text.find(kClearScreenCodes)) {
    if (at != 0) {
      next_.put(text.substr(0, at));
    }
    clear();
    text.remove_prefix(at + kClearScreenCodes.size());
  }
  if (!text.empty()) {
    next_.put(text);
  }
}

void ConsoleScreenSink::clear() {
  CONSOLE_SCREEN_BUFFER_INFO screen{};
  if (::GetConsoleScreenBufferInfo(console_, &screen) == 0) {
    return;  // no console after all: nothing to clear, as at a pipe
  }
  const COORD home{0, 0};
  const DWORD cells = static_cast<DWORD>(screen.dwSize.X) * static_cast<DWORD>(screen.dwSize.Y);
  DWORD done = 0;
  static_cast<void>(::FillConsoleOutputCharacterA(console_, ' ', cells, home, &done));
  static_cast<void>(::FillConsoleOutputAttribute(console_, screen.wAttributes, cells, home, &done));
  static_cast<void>(::SetConsoleCursorPosition(console_, home));
}
