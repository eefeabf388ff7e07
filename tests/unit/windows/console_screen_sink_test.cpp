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

}  // namespace
