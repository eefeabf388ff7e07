// The real programs through pipes and files in hostile surroundings: closed
// and ended input, output that cannot be written, and input of arbitrary
// bytes. Whatever happens, they must end promptly (or go on, where that is
// right) and never end in a crash report.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

#include "support/posix/posix_run_options.h"
#include "support/reference_screens.h"

namespace {

using std::chrono::milliseconds;
using testsupport::PosixRunOptions;
using testsupport::ProcessResult;
using testsupport::runProgram;

// Generous for a sanitizer build on a busy machine, yet far below a hang.
constexpr milliseconds kPromptly(5000);
constexpr milliseconds kBigInput(60000);

// --- Closed and ended input -----------------------------------------------------

enum class Input { closed, bytes };
enum class Output {
  file,               // collected
  closed,             // >&-
  deviceFull,         // >/dev/full
  pipeWithoutReader,  // the reader is gone before the program starts
  pipeReaderLeaves,   // the reader takes a little and goes
};

// Runs program with its standard streams set up as a shell redirection would
// set them, and SIGPIPE at its default or ignored (as some launchers leave it).
ProcessResult runRedirected(const char* program, Input input, const std::string& bytes,
                            Output output, bool ignoreSigpipe = false) {
  PosixRunOptions options;
  options.timeout = kPromptly;
  options.ignoreSigpipe = ignoreSigpipe;
  options.inputFd = input == Input::closed ? testsupport::kClosed : testsupport::kFile;
  switch (output) {
    case Output::file:
      options.outputFd = testsupport::kFile;
      break;
    case Output::closed:
      options.outputFd = testsupport::kClosed;
      break;
    case Output::deviceFull:
      break;  // below
    case Output::pipeWithoutReader:
      options.outputReadLimit = 0;
      break;
    case Output::pipeReaderLeaves:
      options.outputReadLimit = 1000;  // the first screenful, as `| head` takes it
      break;
  }
  if (output != Output::deviceFull) {
    return runProgram(program, bytes, options);
  }
  const int deviceFull = ::open("/dev/full", O_WRONLY);
  if (deviceFull < 0) {
    ADD_FAILURE() << "no /dev/full";
    return {};
  }
  options.outputFd = deviceFull;
  ProcessResult result = runProgram(program, bytes, options);
  ::close(deviceFull);
  return result;
}

TEST(ClosedInput, TarnelEndsCleanlyAtTheMenu) {
  const ProcessResult outcome = runRedirected(TARNEL_BINARY, Input::closed, "", Output::file);
  ASSERT_FALSE(outcome.timedOut) << "still running";
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.output, tarnelScreen(""));
  EXPECT_EQ(outcome.errorOutput, "");
}

TEST(ClosedInput, LirrowRunsItsWholeScript) {
  const ProcessResult outcome = runRedirected(LIRROW_BINARY, Input::closed, "", Output::file);
  ASSERT_FALSE(outcome.timedOut) << "still running";
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.output, lirrowScreen());
  EXPECT_EQ(outcome.errorOutput, "");
}

// Sessions that end at each kind of place where tarnel waits for input.
struct EndOfInputCase {
  const char* name;
  std::string keys;
};

void PrintTo(const EndOfInputCase& endCase, std::ostream* os) {
  *os << endCase.name;
}

class EndOfInput : public testing::TestWithParam<EndOfInputCase> {};

TEST_P(EndOfInput, TarnelEndsCleanlyThroughAPipe) {
  const std::string& keys = GetParam().keys;
  PosixRunOptions options;
  options.timeout = kBigInput;
  const ProcessResult result = runProgram(TARNEL_BINARY, keys, options);
  ASSERT_FALSE(result.timedOut) << "still running";
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.errorOutput, "");
  EXPECT_EQ(result.output, tarnelScreen(keys));
  EXPECT_TRUE(std::string_view(result.output).ends_with("EXIT"));
}

// "13\nx" makes vector 1 = 10, 11, 12 and ends its pause.
INSTANTIATE_TEST_SUITE_P(
    Prompts, EndOfInput,
    testing::Values(
        EndOfInputCase{"Menu", ""}, EndOfInputCase{"PauseKey", "w"},
        EndOfInputCase{"PauseAfterTextWithoutLineEnd", "13\nxi1\n2\n"},
        EndOfInputCase{"AddLength", "1"}, EndOfInputCase{"AddLengthAfterRefusal", "115\n"},
        EndOfInputCase{"AddLengthWithoutLineEnd", "13"}, EndOfInputCase{"ClearNumber", "13\nxc"},
        EndOfInputCase{"RemoveNumber", "13\nxu"}, EndOfInputCase{"ElementValue", "13\nxe1\n2\n"},
        EndOfInputCase{"AllSecondValue", "13\nxz1\n5\n"},
        EndOfInputCase{"ResizeLength", "13\nxr1\n"}, EndOfInputCase{"LengthQuery", "13\nxs"},
        EndOfInputCase{"ElementQueryIndex", "13\nxd1\n"},
        EndOfInputCase{"ScaleFactor", "13\nxp1\n"}, EndOfInputCase{"SumSecond", "13\nxa1\n"},
        EndOfInputCase{"SumYesNoKey", "13\nxa1\n1\n"},
        EndOfInputCase{"SumYesNoAfterOtherKeys", "13\nxo1\n1\nqx\x1b"},
        EndOfInputCase{"DotSecond", "13\nxi1\n"}, EndOfInputCase{"RandomMaximum", "l2\n1\n"}),
    [](const testing::TestParamInfo<EndOfInputCase>& info) { return info.param.name; });

// --- Output that cannot be written ------------------------------------------------

struct OutputFailureCase {
  const char* name;
  const char* program;
  Output output;
  bool ignoreSigpipe;
};

void PrintTo(const OutputFailureCase& failureCase, std::ostream* os) {
  *os << failureCase.name;
}

class OutputFailure : public testing::TestWithParam<OutputFailureCase> {};

// A session that writes a few MB: 200 vectors listed again and again, each
// listing far more than a pipe holds.
std::string longSession() {
  std::string keys = "l200\n1\n300\nx";
  for (int i = 0; i < 20; ++i) {
    keys += "wx";
  }
  return keys;
}

TEST_P(OutputFailure, EndsPromptlyWithAFailureStatusAndNoCrashReport) {
  const OutputFailureCase& failureCase = GetParam();
  const ProcessResult outcome = runRedirected(failureCase.program, Input::bytes, longSession(),
                                              failureCase.output, failureCase.ignoreSigpipe);
  ASSERT_FALSE(outcome.timedOut) << "still running";
  if (outcome.signal != 0) {
    // What a shell pipeline does to a writer whose reader is gone: quiet.
    EXPECT_FALSE(failureCase.ignoreSigpipe);
    EXPECT_EQ(outcome.signal, SIGPIPE);
    EXPECT_EQ(outcome.errorOutput, "");
    return;
  }
  EXPECT_GT(outcome.exitStatus, 0);
  // One line naming the program, nothing from a sanitizer or an abort.
  const std::string prefix = std::string(std::strrchr(failureCase.program, '/') + 1) + ": ";
  EXPECT_TRUE(outcome.errorOutput.starts_with(prefix)) << outcome.errorOutput;
  EXPECT_EQ(outcome.errorOutput.find('\n'), outcome.errorOutput.size() - 1) << outcome.errorOutput;
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, OutputFailure,
    testing::Values(OutputFailureCase{"TarnelClosed", TARNEL_BINARY, Output::closed, false},
                    OutputFailureCase{"TarnelDeviceFull", TARNEL_BINARY, Output::deviceFull, false},
                    OutputFailureCase{"TarnelPipeWithoutReader", TARNEL_BINARY,
                                      Output::pipeWithoutReader, false},
                    OutputFailureCase{"TarnelPipeWithoutReaderSigpipeIgnored", TARNEL_BINARY,
                                      Output::pipeWithoutReader, true},
                    OutputFailureCase{"TarnelPipeReaderLeaves", TARNEL_BINARY,
                                      Output::pipeReaderLeaves, false},
                    OutputFailureCase{"TarnelPipeReaderLeavesSigpipeIgnored", TARNEL_BINARY,
                                      Output::pipeReaderLeaves, true},
                    OutputFailureCase{"LirrowClosed", LIRROW_BINARY, Output::closed, false},
                    OutputFailureCase{"LirrowDeviceFull", LIRROW_BINARY, Output::deviceFull, false},
                    OutputFailureCase{"LirrowPipeWithoutReader", LIRROW_BINARY,
                                      Output::pipeWithoutReader, false},
                    OutputFailureCase{"LirrowPipeWithoutReaderSigpipeIgnored", LIRROW_BINARY,
                                      Output::pipeWithoutReader, true}),
    [](const testing::TestParamInfo<OutputFailureCase>& info) { return info.param.name; });

// --- Arbitrary bytes ------------------------------------------------------------------

constexpr std::size_t kTenMegabytes = 10U << 20U;

// The keys are head, then fillCount copies of fill, then tail: built only
// when the test runs, so the ten-megabyte cases cost nothing to register.
struct ArbitraryInputCase {
  const char* name;
  std::string head;
  char fill;
  std::size_t fillCount;
  std::string tail;
  // Short keys that must write the same screen. A script's screen does not
  // show the typed bytes, so the two are alike only when the bytes were read
  // as these are.
  std::string readsAs;

  [[nodiscard]] std::string keys() const { return head + std::string(fillCount, fill) + tail; }
};

void PrintTo(const ArbitraryInputCase& inputCase, std::ostream* os) {
  *os << inputCase.name;
}

class ArbitraryInput : public testing::TestWithParam<ArbitraryInputCase> {};

TEST_P(ArbitraryInput, IsReadByTheNumberRulesWithoutHanging) {
  const ArbitraryInputCase& inputCase = GetParam();
  PosixRunOptions options;
  options.timeout = kBigInput;
  const ProcessResult result = runProgram(TARNEL_BINARY, inputCase.keys(), options);
  ASSERT_FALSE(result.timedOut) << "still running";
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.errorOutput, "");
  EXPECT_EQ(result.output, tarnelScreen(inputCase.readsAs));
  EXPECT_TRUE(std::string_view(result.output).ends_with("EXIT"));
}

// Add with a length that is plainly not a number, then the pause key.
const std::string kNotANumber = "1a\nx";
// Add with the length 3, the pause key, then the listing of the table.
const std::string kFirstVectorOfThree = "13\nx+";

INSTANTIATE_TEST_SUITE_P(
    Bytes, ArbitraryInput,
    testing::Values(
        ArbitraryInputCase{"NulAndHighBytesAsKeys", std::string("\0x\x80x\xffx\xb3x\xf3x", 10), 'w',
                           1, "", "9x9x9x9x9xw"},
        ArbitraryInputCase{"NulInANumber", "1", '\0', 1, "3\nx", kNotANumber},
        ArbitraryInputCase{"HighBytesInANumber", "1", '\xb3', 1, "3\nx", kNotANumber},
        ArbitraryInputCase{"TenMegabyteLineOfDigits", "1", '9', kTenMegabytes, "\nx", kNotANumber},
        ArbitraryInputCase{"TenMegabyteLineOfLetters", "1", 'a', kTenMegabytes, "\nx", kNotANumber},
        ArbitraryInputCase{"TenMegabytesOfBlanksBeforeANumber", "1", ' ', kTenMegabytes, "3\nx+",
                           kFirstVectorOfThree},
        ArbitraryInputCase{"TenMegabytesWithoutLineEnd", "1", '7', kTenMegabytes, "", "1a"},
        ArbitraryInputCase{"HundredsOfLeadingZeros", "1", '0', 300, "3\nx+", kFirstVectorOfThree},
        ArbitraryInputCase{"HundredsOfDigits", "1", '9', 300, "\nx", kNotANumber},
        ArbitraryInputCase{"HundredsOfDigitsNegative", "1-", '4', 300, "\nx", kNotANumber}),
    [](const testing::TestParamInfo<ArbitraryInputCase>& info) { return info.param.name; });

}  // namespace
