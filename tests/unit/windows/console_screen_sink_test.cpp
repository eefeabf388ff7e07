// The clear codes the shared console writes are taken out of the text: the
// text around them reaches the next sink whole and in order. (With no
// console behind the handle the clear itself does nothing.)
#include "console_screen_sink.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "string_sink.h"
#include "terminal_codes.h"

namespace {

std::string throughScreenSink(const std::string& text) {
  StringSink next;
  ConsoleScreenSink screen(next, INVALID_HANDLE_VALUE);
  screen.put(text);
  return next.text();
}

TEST(ConsoleScreenSink, PassesTextWithoutClearCodesUnchanged) {
  const std::string text =
      "Suma wektor\xf3w\nsk\xb3"
      "adnik : \x1b[A \x1b[2J\x1b[H \r\n";
  EXPECT_EQ(throughScreenSink(text), text);
}

TEST(ConsoleScreenSink, TakesOutEveryClear) {
  const std::string clear(kClearScreenCodes);
  EXPECT_EQ(throughScreenSink(clear), "");
  EXPECT_EQ(throughScreenSink(clear + "menu\n"), "menu\n");
  EXPECT_EQ(throughScreenSink("one\n" + clear + "two\n" + clear + clear + "three" + clear),
            "one\ntwo\nthree");
}

CONSOLE_SCREEN_BUFFER_INFO screenOf(COORD size, SMALL_RECT window) {
  CONSOLE_SCREEN_BUFFER_INFO screen{};
  screen.dwSize = size;
  screen.srWindow = window;
  screen.dwCursorPosition = COORD{5, window.Bottom};
  return screen;
}

struct ClearCase {
  const char* name;
  CONSOLE_SCREEN_BUFFER_INFO screen;
  SHORT firstRow;
  DWORD cells;
  COORD home;
};

void PrintTo(const ClearCase& c, std::ostream* os) {
  *os << c.name;
}

class WindowClearOf : public ::testing::TestWithParam<ClearCase> {};

// Only the window's rows, from its top; the rows above (scrollback) and
// below are left; the cursor goes to the window's top left.
TEST_P(WindowClearOf, FillsTheWindowsRowsAndSendsTheCursorHome) {
  const WindowClear clear = windowClearOf(GetParam().screen);
  EXPECT_EQ(clear.first.X, 0);
  EXPECT_EQ(clear.first.Y, GetParam().firstRow);
  EXPECT_EQ(clear.cells, GetParam().cells);
  EXPECT_EQ(clear.home.X, GetParam().home.X);
  EXPECT_EQ(clear.home.Y, GetParam().home.Y);
}

INSTANTIATE_TEST_SUITE_P(
    Consoles, WindowClearOf,
    ::testing::Values(
        // cmd's default: a 9,001-line buffer, the window 30 rows of it, at
        // its top and scrolled down after a long listing.
        ClearCase{"WindowAtTheTop", screenOf({120, 9001}, {0, 0, 119, 29}), 0, 120 * 30, {0, 0}},
        ClearCase{"WindowScrolledDown",
                  screenOf({120, 9001}, {0, 4000, 119, 4029}),
                  4000,
                  120 * 30,
                  {0, 4000}},
        ClearCase{"WindowIsTheBuffer", screenOf({80, 25}, {0, 0, 79, 24}), 0, 80 * 25, {0, 0}},
        // A window narrower than the buffer, scrolled right: whole rows are
        // filled, the cursor goes to the window's first column.
        ClearCase{"WindowScrolledRight",
                  screenOf({200, 300}, {40, 100, 119, 124}),
                  100,
                  200 * 25,
                  {40, 100}},
        // A window of one row still has that row; one whose bottom is above
        // its top (a console that reports nothing sensible) has none.
        ClearCase{"WindowOfOneRow", screenOf({80, 25}, {0, 7, 79, 7}), 7, 80, {0, 7}},
        ClearCase{"WindowUpsideDown", screenOf({80, 25}, {0, 7, 79, 6}), 7, 0, {0, 7}}),
    [](const ::testing::TestParamInfo<ClearCase>& info) { return std::string(info.param.name); });

// A console's buffer in memory: its characters and colours, row after row,
// filled as the console API fills them (on across row ends, up to the
// buffer's end).
class BufferCells final : public ConsoleCells {
 public:
  BufferCells(SHORT width, SHORT height)
      : width_(width),
        characters_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 'x'),
        attributes_(characters_.size(), kOldAttributes) {}

  void fillCharacters(char character, DWORD cells, COORD first) override {
    fill(characters_, character, cells, first);
  }
  void fillAttributes(WORD attributes, DWORD cells, COORD first) override {
    fill(attributes_, attributes, cells, first);
  }
  void moveCursor(COORD to) override { cursor = to; }

  [[nodiscard]] char character(int column, int row) const { return characters_[at(column, row)]; }
  [[nodiscard]] WORD attributes(int column, int row) const { return attributes_[at(column, row)]; }

  static constexpr WORD kOldAttributes = 0x07;
  COORD cursor{-1, -1};

 private:
  [[nodiscard]] std::size_t at(int column, int row) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(column);
  }
  template <typename Cell>
  void fill(std::vector<Cell>& cells, Cell value, DWORD count, COORD first) {
    for (std::size_t i = at(first.X, first.Y); i < cells.size() && count > 0; ++i, --count) {
      cells[i] = value;
    }
  }

  SHORT width_;
  std::vector<char> characters_;
  std::vector<WORD> attributes_;
};

// On every console of the table, a clear blanks every cell of the window's
// rows, left of the window too, in the current colours; leaves every other
// row as it was; and puts the cursor at the window's top left.
TEST_P(WindowClearOf, ClearWindowBlanksTheWindowsRowsAndNothingElse) {
  CONSOLE_SCREEN_BUFFER_INFO screen = GetParam().screen;
  screen.wAttributes = 0x1e;  // yellow on blue
  BufferCells console(screen.dwSize.X, screen.dwSize.Y);
  clearWindow(screen, console);
  int wrong = 0;
  for (int row = 0; row < screen.dwSize.Y; ++row) {
    const bool inWindow = row >= screen.srWindow.Top && row <= screen.srWindow.Bottom;
    for (int column = 0; column < screen.dwSize.X; ++column) {
      const char character = inWindow ? ' ' : 'x';
      const WORD attributes = inWindow ? screen.wAttributes : BufferCells::kOldAttributes;
      if (console.character(column, row) != character ||
          console.attributes(column, row) != attributes) {
        if (++wrong <= 5) {
          ADD_FAILURE() << "cell " << column << ", row " << row << " holds '"
                        << console.character(column, row) << "' in colours "
                        << console.attributes(column, row);
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(console.cursor.X, screen.srWindow.Left);
  EXPECT_EQ(console.cursor.Y, screen.srWindow.Top);
}

}  // namespace
