// How a program on the standard console ends when something stops it, run
// in-process: the screens composed so far are written first, then one report
// of the reason, and status 1. The standard consoles of both systems end
// through these two functions.
#include "program_failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "output_sink.h"
#include "stream_console.h"
#include "string_byte_source.h"
#include "string_sink.h"
#include "support/program_failures.h"

namespace {

// What the report was given, if anything.
struct Report {
  std::string programName;
  std::string reason;
};

// Takes text until a fixed number of bytes, then fails as a full disk does.
class FillingSink final : public OutputSink {
 public:
  explicit FillingSink(std::size_t room) : room_(room) {}
  void put(std::string_view text) override {
    const std::size_t taken = std::min(text.size(), room_ - text_.size());
    text_.append(text.substr(0, taken));
    if (taken < text.size()) {
      throw OutputError("cannot write to standard output: No space left on device");
    }
  }
  [[nodiscard]] const std::string& text() const { return text_; }

 private:
  std::size_t room_;
  std::string text_;
};

// Runs program as a standard console runs it, on output, and collects the
// report.
int runOn(OutputSink& output, const std::function<int(Console&)>& program,
          std::optional<Report>& report) {
  StringByteSource input("");
  StreamConsole console(input, output, StreamConsoleMode{});
  return runReportingFailure(
      "prog", [&](Failure& failure) { return runCatchingFailure(console, program, failure); },
      [&report](const char* programName, const std::string& reason) {
        EXPECT_FALSE(report.has_value()) << "reported twice";
        report = Report{programName, reason};
      });
}

using testsupport::FailureCase;

class ProgramFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(ProgramFailure, WritesTheComposedScreensThenReportsTheReason) {
  StringSink output;
  std::optional<Report> report;
  const int status = runOn(
      output,
      [](Console& console) {
        console.write("first screen\n");
        console.write("second screen, no line end");
        GetParam().fail();
        return 0;
      },
      report);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(output.text(), "first screen\nsecond screen, no line end");
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->programName, "prog");
  EXPECT_EQ(report->reason, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Errors, ProgramFailure, testing::ValuesIn(testsupport::kProgramFailures),
                         testsupport::failureName);

TEST(ProgramFailure, AFailedWriteIsReportedAfterWhatTheOutputTook) {
  FillingSink output(5);
  std::optional<Report> report;
  const int status = runOn(
      output,
      [](Console& console) {
        console.write("0123456789");
        console.flush();
        ADD_FAILURE() << "the program went on after its output failed";
        return 0;
      },
      report);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(output.text(), "01234");
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->reason, "cannot write to standard output: No space left on device");
}

TEST(ProgramFailure, AFailureBeforeTheProgramRunsIsReported) {
  std::optional<Report> report;
  const int status = runReportingFailure(
      "prog", [](Failure& /*failure*/) -> int { throw std::bad_alloc(); },
      [&report](const char* programName, const std::string& reason) {
        report = Report{programName, reason};
      });
  EXPECT_EQ(status, 1);
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->reason, "out of memory");
}

TEST(ProgramFailure, AProgramThatEndsKeepsItsStatusAndReportsNothing) {
  StringSink output;
  std::optional<Report> report;
  const int status = runOn(
      output,
      [](Console& console) {
        console.write("bye");
        return 3;
      },
      report);
  EXPECT_EQ(status, 3);
  EXPECT_EQ(output.text(), "bye") << "the last screen is written at the end";
  EXPECT_FALSE(report.has_value());
}

}  // namespace
