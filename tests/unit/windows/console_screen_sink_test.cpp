// The clear codes the shared console writes are taken out of the text: the
// text around them reaches the next sink whole and in order. (With no
// console behind the handle the clear itself does nothing.)
#include "console_screen_sink.h"

#include <gtest/gtest.h>

#include <string>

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
                  {40, 100}}),
    [](const ::testing::TestParamInfo<ClearCase>& info) { return std::string(info.param.name); });

}  // namespace
