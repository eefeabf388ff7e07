/*
 * Splits text at its clear codes, so that what precedes a clear reaches the next sink before the
 * window is blanked. Each clear asks for the console's state afresh, as the window may have moved,
 * and fills the cells worked out from it. No text carries over between calls.
 */
#include "console_screen_sink.h"

#include "terminal_codes.h"

void ConsoleScreenSink::put(std::string_view text) {
  for (std::size_t at = text.find(kClearScreenCodes); at != std::string_view::npos;
       at = text.find(kClearScreenCodes)) {
    // Two clears in a row give 0 here the second time, and no empty text is passed on.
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

WindowClear windowClearOf(const CONSOLE_SCREEN_BUFFER_INFO& screen) {
  const SMALL_RECT& window = screen.srWindow;
  // Bottom is inclusive: rows 10 to 34 make 25, and a width of 80 then gives 2,000 cells.
  const int rows = window.Bottom >= window.Top ? window.Bottom - window.Top + 1 : 0;
  const int width = screen.dwSize.X > 0 ? screen.dwSize.X : 0;
  return WindowClear{COORD{0, window.Top}, static_cast<DWORD>(width) * static_cast<DWORD>(rows),
                     COORD{window.Left, window.Top}};
}

void clearWindow(const CONSOLE_SCREEN_BUFFER_INFO& screen, ConsoleCells& console) {
  const WindowClear clear = windowClearOf(screen);
  console.fillCharacters(' ', clear.cells, clear.first);
  // The character fill leaves colours alone, so old backgrounds would stay without this fill of
  // the same cells.
  console.fillAttributes(screen.wAttributes, clear.cells, clear.first);
  console.moveCursor(clear.home);
}

namespace {

// The console behind a handle; a call that fails leaves the screen as it
// was, which is all a clear can do.
class HandleConsoleCells final : public ConsoleCells {
 public:
  explicit HandleConsoleCells(HANDLE console) : console_(console) {}
  void fillCharacters(char character, DWORD cells, COORD first) override {
    DWORD done = 0;
    static_cast<void>(::FillConsoleOutputCharacterA(console_, character, cells, first, &done));
  }
  void fillAttributes(WORD attributes, DWORD cells, COORD first) override {
    DWORD done = 0;
    static_cast<void>(::FillConsoleOutputAttribute(console_, attributes, cells, first, &done));
  }
  void moveCursor(COORD to) override {
    static_cast<void>(::SetConsoleCursorPosition(console_, to));
  }

 private:
  HANDLE console_;
};

}  // namespace

void ConsoleScreenSink::clear() {
  CONSOLE_SCREEN_BUFFER_INFO screen{};
  if (::GetConsoleScreenBufferInfo(console_, &screen) == 0) {
    return;  // no console after all: nothing to clear, as at a pipe
  }
  HandleConsoleCells console(console_);
  clearWindow(screen, console);
}
