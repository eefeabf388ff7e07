// The record of the screen since its last clear: what a redraw writes after
// any sequence of writes, within its bound, and a redraw asked for while a
// write is under way.
#include "screen_record.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "string_sink.h"

namespace {

constexpr std::string_view kClear = "<CLR>";  // any codes will do
constexpr std::size_t kLimit = ScreenRecordingSink::kLimit;

// A file the redraw writes into, read back whole.
class RedrawFile {
 public:
  RedrawFile() : file_(std::tmpfile()) {}
  ~RedrawFile() {
    if (file_ != nullptr) {
      static_cast<void>(std::fclose(file_));
    }
  }
  RedrawFile(const RedrawFile&) = delete;
  RedrawFile& operator=(const RedrawFile&) = delete;

  [[nodiscard]] int fd() const { return ::fileno(file_); }
  [[nodiscard]] std::string text() const {
    std::string text;
    char buffer[4096];
    for (off_t at = 0;;) {
      ssize_t count = ::pread(fd(), buffer, sizeof buffer, at);
      if (count <= 0) {
        return text;
      }
      text.append(buffer, static_cast<std::size_t>(count));
      at += count;
    }
  }

 private:
  std::FILE* file_;
};

// Text made of one letter per write, so a wrong cut shows.
std::string piece(char letter, std::size_t size) {
  std::string text(size, letter);
  return text;
}

struct RecordCase {
  const char* name;
  std::vector<std::string> writes;
  std::string redrawn;  // what follows the clear codes in the redraw
};

// Built once and named by their place: a parameter is copied several times in
// every run of the program, also when one test runs alone, and these hold
// hundreds of kilobytes.
const std::vector<RecordCase>& recordCases() {
  const std::string clear(kClear);
  static const std::vector<RecordCase> cases = {
      {"NothingWritten", {}, ""},
      {"TextSinceTheLastClear", {"old" + clear + "menu", "prompt: 4"}, "menuprompt: 4"},
      {"LastOfSeveralClears", {"a" + clear + "b" + clear + "c", clear + "d"}, "d"},
      // Typed-ahead keys make one write of several screens.
      {"SeveralClearsInOneWrite", {"old", "a" + clear + "b" + clear + "c" + clear + "d"}, "d"},
      {"ClearAtTheEnd", {"old", "text" + clear}, ""},
      // Missed, but replayed it clears the terminal all the same.
      {"ClearSplitAcrossWrites", {"old<CL", "R>new"}, "old<CLR>new"},
      {"OneWriteBeyondTheLimit", {clear + piece('a', 10) + piece('b', kLimit)}, piece('b', kLimit)},
      {"ManyWritesWrapAroundTheRing",
       {clear + piece('a', 40000), piece('b', 40000), piece('c', 1000), piece('d', 30000)},
       piece('b', 34536) + piece('c', 1000) + piece('d', 30000)},
      {"ExactlyTheLimit", {piece('x', 5), piece('a', kLimit)}, piece('a', kLimit)},
      {"ClearAfterTheRingWrapped", {piece('a', 50000), piece('b', 50000), clear + "menu"}, "menu"},
  };
  return cases;
}

class ScreenRecord : public testing::TestWithParam<std::size_t> {};

TEST_P(ScreenRecord, RedrawIsTheClearAndTheTextSinceTheLastClear) {
  const RecordCase& recordCase = recordCases()[GetParam()];
  StringSink screen;
  RedrawFile redraw;
  std::string written;
  {
    ScreenRecordingSink sink(screen, redraw.fd(), kClear);
    for (const std::string& text : recordCase.writes) {
      sink.put(text);
      written += text;
    }
    ScreenRecordingSink::redrawCurrent();
  }
  EXPECT_EQ(screen.text(), written) << "passed on unchanged";
  const std::string expected = std::string(kClear) + recordCase.redrawn;
  const std::string got = redraw.text();
  EXPECT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected) << "the redraw differs";  // no megabyte diff on failure
}

INSTANTIATE_TEST_SUITE_P(Writes, ScreenRecord, testing::Range<std::size_t>(0, recordCases().size()),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                           return recordCases()[info.param].name;
                         });

// A terminal whose write is interrupted by a resume, as a signal handler
// would call redrawCurrent in the middle of put.
class ResumedDuringWrite final : public OutputSink {
 public:
  void put(std::string_view text) override {
    ScreenRecordingSink::redrawCurrent();
    text_.append(text);
  }

 private:
  std::string text_;
};

TEST(ScreenRecordRedraw, AskedForDuringAWriteComesAfterIt) {
  ResumedDuringWrite screen;
  RedrawFile redraw;
  {
    ScreenRecordingSink sink(screen, redraw.fd(), kClear);
    sink.put(std::string(kClear) + "menu");
  }
  // Drawn once, from a record that was not being changed, with the text.
  EXPECT_EQ(redraw.text(), std::string(kClear) + "menu");
}

TEST(ScreenRecordRedraw, NothingOnceTheSinkIsGone) {
  StringSink screen;
  RedrawFile redraw;
  {
    ScreenRecordingSink sink(screen, redraw.fd(), kClear);
    sink.put("text");
  }
  ScreenRecordingSink::redrawCurrent();
  EXPECT_EQ(redraw.text(), "");
}

}  // namespace
