// Screens passed to a UTF-8 terminal: every Windows-1250 byte as the C
// library's own converter reads it, the screens' letters, and long texts cut
// into pieces anywhere.
#include "utf8_screen_sink.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "string_sink.h"

namespace {

// Each put's text, kept apart.
class PiecesSink final : public OutputSink {
 public:
  void put(std::string_view text) override { pieces.emplace_back(text); }
  std::vector<std::string> pieces;
};

std::string converted(std::string_view text) {
  StringSink terminal;
  Utf8ScreenSink sink(terminal);
  sink.put(text);
  return terminal.text();
}

// One byte in UTF-8 as glibc's iconv converts it from CP1250; U+FFFD where
// iconv finds no character.
std::string iconvUtf8Of(unsigned char byte) {
  iconv_t converter = iconv_open("UTF-8", "CP1250");
  if (converter == reinterpret_cast<iconv_t>(-1)) {  // NOLINT: iconv's error value
    ADD_FAILURE() << "iconv has no CP1250";
    return {};
  }
  char in = static_cast<char>(byte);
  char out[8] = {};
  char* inAt = &in;
  char* outAt = out;
  std::size_t inLeft = 1;
  std::size_t outLeft = sizeof out;
  const std::size_t result = iconv(converter, &inAt, &inLeft, &outAt, &outLeft);
  iconv_close(converter);
  if (result == static_cast<std::size_t>(-1)) {
    return "\xef\xbf\xbd";
  }
  return {out, outAt};
}

TEST(Utf8ScreenSink, EveryByteAsTheCLibraryReadsWindows1250) {
  std::string all;
  std::string expected;
  for (int byte = 0; byte < 256; ++byte) {
    all += static_cast<char>(byte);
    expected += iconvUtf8Of(static_cast<unsigned char>(byte));
  }
  EXPECT_EQ(converted(all), expected);
}

TEST(Utf8ScreenSink, ScreenLettersAndUnassignedBytes) {
  EXPECT_EQ(converted("[a] Suma wektor\xf3w\n"), "[a] Suma wektor\xc3\xb3w\n");
  EXPECT_EQ(converted("Podaj pierwszy sk\xb3"
                      "adnik : "),
            "Podaj pierwszy sk\xc5\x82"
            "adnik : ");
  EXPECT_EQ(converted("\x81\x83\x88\x90\x98"),
            "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd");
  EXPECT_EQ(converted("\x80"), "\xe2\x82\xac");
}

TEST(Utf8ScreenSink, AsciiGoesOnAsOnePieceUnchanged) {
  PiecesSink terminal;
  Utf8ScreenSink sink(terminal);
  const std::string listing(5 * Utf8ScreenSink::kPiece + 7, '7');
  sink.put(listing);
  ASSERT_EQ(terminal.pieces.size(), 1U);
  EXPECT_EQ(terminal.pieces[0], listing);
}

// Letters at and around every place where a long text is cut into pieces.
TEST(Utf8ScreenSink, LongTextsWithLettersAtThePieceEnds) {
  constexpr std::size_t kPiece = Utf8ScreenSink::kPiece;
  for (std::size_t at : {std::size_t{0}, kPiece - 1, kPiece, kPiece + 1, 2 * kPiece - 1}) {
    std::string text(2 * kPiece + 3, 'x');
    text[at] = '\xb3';
    text[text.size() - 1] = '\xf3';
    std::string expected(2 * kPiece + 3, 'x');
    expected.replace(expected.size() - 1, 1, "\xc3\xb3");
    expected.replace(at, 1, "\xc5\x82");
    EXPECT_EQ(converted(text), expected) << "letter at " << at;
  }
}

}  // namespace
