// Input and output that are not the usual ones: lines of any length read in
// little memory, descriptors left non-blocking, read errors, a file-size
// limit on the output, and fatal errors while finished screens still wait to
// be written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "byte_source.h"
#include "command_loop.h"
#include "demo.h"
#include "fd_byte_source.h"
#include "int_parser.h"
#include "scripted_console.h"
#include "standard_console.h"
#include "stream_console.h"
#include "string_sink.h"
#include "support/file_io.h"
#include "support/pty_session.h"
#include "support/reference_screens.h"
#include "support/run_program.h"

namespace {

using std::chrono::milliseconds;
using testsupport::ProcessResult;
using testsupport::readWholeFile;
using testsupport::RunOptions;
using testsupport::runProgram;
using testsupport::temporaryFile;

// --- Lines of any length ------------------------------------------------------

// The bytes head, then count copies of fill, then tail, made up as they are
// read: the source never holds the long line itself.
class GeneratedInput final : public ByteSource {
 public:
  GeneratedInput(std::string head, char fill, std::size_t count, std::string tail)
      : head_(std::move(head)), fill_(fill), count_(count), tail_(std::move(tail)) {}

  int peek(InputWait /*wait*/) override {
    if (position_ < head_.size()) {
      return static_cast<unsigned char>(head_[position_]);
    }
    if (position_ - head_.size() < count_) {
      return static_cast<unsigned char>(fill_);
    }
    const std::size_t inTail = position_ - head_.size() - count_;
    return inTail < tail_.size() ? static_cast<unsigned char>(tail_[inTail]) : kEndOfInput;
  }
  int next() override {
    const int byte = peek(kNoWait);
    if (byte != kEndOfInput) {
      ++position_;
    }
    return byte;
  }

 private:
  std::string head_;
  char fill_;
  std::size_t count_;
  std::string tail_;
  std::size_t position_ = 0;
};

// One number read: its result, and the value when that is ok.
struct Read {
  NumberRead result;
  int value;

  bool operator==(const Read&) const = default;
};

void PrintTo(const Read& read, std::ostream* os) {
  switch (read.result) {
    case NumberRead::ok:
      *os << read.value;
      break;
    case NumberRead::notANumber:
      *os << "notANumber";
      break;
    case NumberRead::endOfInput:
      *os << "endOfInput";
      break;
  }
}

Read readOne(Console& console) {
  int value = 0;
  const NumberRead result = console.readNumber(value);
  return {result, result == NumberRead::ok ? value : 0};
}

Read ok(int value) {
  return {NumberRead::ok, value};
}
const Read kNotANumber{NumberRead::notANumber, 0};

constexpr std::size_t kSixteenMegabytes = std::size_t{16} << 20U;
// Far below the line, far above what reading it needs.
constexpr std::size_t kSmallHolding = 256;

struct LongLineCase {
  const char* name;
  char fill;
  std::string head;  // the key that opens the line, then its start
  std::string tail;  // the rest of the line, its end and what follows
  std::vector<Read> reads;
};

void PrintTo(const LongLineCase& c, std::ostream* os) {
  *os << c.name;
}

class LongLine : public testing::TestWithParam<LongLineCase> {};

// After '1' (a key), the line; then a number on the next line, then a key.
TEST_P(LongLine, IsReadInLittleMemoryWithTheUsualResults) {
  const LongLineCase& c = GetParam();
  GeneratedInput input("1" + c.head, c.fill, kSixteenMegabytes, c.tail + "\n8\nk");
  StringSink sink;
  StreamConsole console(input, sink, StreamConsoleMode{});
  ASSERT_EQ(console.readKey(), '1');
  std::vector<Read> reads;
  for (std::size_t i = 0; i < c.reads.size(); ++i) {
    reads.push_back(readOne(console));
  }
  EXPECT_EQ(reads, c.reads);
  EXPECT_EQ(readOne(console), ok(8));
  EXPECT_EQ(console.readKey(), 'k');
  EXPECT_LE(console.heldInputBytes(), kSmallHolding);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LongLine,
    testing::Values(LongLineCase{"BlanksThenNumbers", ' ', "", "3 -4", {ok(3), ok(-4)}},
                    LongLineCase{"NumberThenBlanks", ' ', "5", "", {ok(5)}},
                    LongLineCase{"TabsBetweenNumbers", '\t', "6", "7", {ok(6), ok(7)}},
                    LongLineCase{"LeadingZeros", '0', "-", "12 9", {ok(-12), ok(9)}},
                    LongLineCase{"OnlyZeros", '0', "", "", {ok(0)}},
                    LongLineCase{"Digits", '9', "", " 5", {kNotANumber}},
                    LongLineCase{"DigitsAfterANumber", '1', "2 ", "", {ok(2), kNotANumber}},
                    LongLineCase{"LettersAfterANumber", 'a', "4 ", "5", {ok(4), kNotANumber}}),
    [](const testing::TestParamInfo<LongLineCase>& info) { return info.param.name; });

// Number reads as they are made on a whole line held in memory: skip white
// space, parse, drop the rest of the line on a failure; a line with nothing
// left gives way to the next one. The console must give the same results.
std::vector<Read> readsOfWholeLines(const std::vector<std::string>& lines) {
  std::vector<Read> reads;
  std::size_t line = 0;
  std::size_t position = 0;
  while (line < lines.size()) {
    position = skipInputSpace(lines[line], position);
    if (position >= lines[line].size()) {
      ++line;
      position = 0;
      continue;
    }
    int value = 0;
    if (parseInt(lines[line], position, value)) {
      reads.push_back(ok(value));
    } else {
      reads.push_back(kNotANumber);
      ++line;
      position = 0;
    }
  }
  return reads;
}

// Reads numbers from line, then the number 8 of the next line and the key
// after it, and checks them against the reads of the whole line.
void expectSameReadsAsWholeLine(const std::string& line) {
  const std::vector<Read> expected = readsOfWholeLines({line, "8"});
  ScriptedConsole console(line + "\n8\nk");
  std::vector<Read> reads;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    reads.push_back(readOne(console));
  }
  EXPECT_EQ(reads, expected) << "line \"" << line << "\"";
  EXPECT_EQ(console.readKey(), 'k') << "line \"" << line << "\"";
}

TEST(LineReading, TrickyLinesReadAsWholeLines) {
  const std::vector<std::string> lines = {
      "2147483647",
      "2147483648 1",
      "-2147483648 1",
      "-2147483649 1",
      "+2147483647+1",
      "0000000000000000000002147483647 3",
      "-00000000000000000000002147483648 3",
      "000000000002147483648 3",
      "1234567890 12345678901 3",
      "99999999999999999999999 3",
      "1-2+3-+4 5",
      "12abc 4",
      "5- 6",
      "7+",
      " \t\v\f\r 4 \t\v\f\r 5 \r",
      std::string("1\0 2", 4),
      "3\xff 4",
      "\xb3\xf3",
      "",
      "   ",
  };
  for (const std::string& line : lines) {
    expectSameReadsAsWholeLine(line);
  }
}

// Every line of up to five characters made of blanks, digits, signs and a
// letter: each way a read can start, go on and fail, next to each other.
TEST(LineReading, EveryShortLineReadsAsTheWholeLine) {
  constexpr std::string_view kAlphabet = " \t019-+a";
  std::vector<std::string> lines = {""};
  for (std::size_t length = 1; length <= 5; ++length) {
    std::vector<std::string> longer;
    for (const std::string& line : lines) {
      if (line.size() == length - 1) {
        for (char c : kAlphabet) {
          longer.push_back(line + c);
        }
      }
    }
    lines.insert(lines.end(), longer.begin(), longer.end());
  }
  for (const std::string& line : lines) {
    expectSameReadsAsWholeLine(line);
    if (testing::Test::HasFailure()) {
      return;  // one line shows the fault; thousands would bury it
    }
  }
}

// --- Running the real programs with unusual descriptors -------------------------

// The program's exit code, or the negated number of the signal that ended it.
int exitCode(const ProcessResult& run) {
  return run.signal != 0 ? -run.signal : run.exitStatus;
}

// --- Descriptors left non-blocking --------------------------------------------------

// A vector of 100000 elements listed: several hundred kilobytes of screen.
const std::string kBigListingKeys = "13\nxr1\n100000\nxwxq";

struct NonBlockingCase {
  const char* name;
  const char* program;
  std::string keys;
  bool inputNonBlocking;
  bool outputNonBlocking;
};

void PrintTo(const NonBlockingCase& c, std::ostream* os) {
  *os << c.name;
}

class NonBlocking : public testing::TestWithParam<NonBlockingCase> {};

// Input comes a byte at a time with pauses; output is taken in small bites
// with pauses, so the program finds both pipes empty or full again and again.
TEST_P(NonBlocking, SessionRunsAsWithBlockingPipes) {
  const NonBlockingCase& c = GetParam();
  int input[2];
  int output[2];
  ASSERT_EQ(::pipe(input), 0);
  ASSERT_EQ(::pipe(output), 0);
  // A program that ends early must not end the test by SIGPIPE.
  static_cast<void>(::signal(SIGPIPE, SIG_IGN));
  if (c.inputNonBlocking) {
    ::fcntl(input[0], F_SETFL, ::fcntl(input[0], F_GETFL) | O_NONBLOCK);
  }
  if (c.outputNonBlocking) {
    ::fcntl(output[1], F_SETFL, ::fcntl(output[1], F_GETFL) | O_NONBLOCK);
  }
  std::string screen;
  std::size_t keysTaken = 0;
  RunOptions options;
  options.inputFd = input[0];
  options.outputFd = output[1];
  options.timeout = std::chrono::seconds(120);
  options.whileRunning = [&] {
    ::close(input[0]);
    ::close(output[1]);
    std::thread feeder([&] {
      for (char key : c.keys) {
        std::this_thread::sleep_for(milliseconds(20));
        // Fails (EPIPE) once the program has stopped reading.
        keysTaken += ::write(input[1], &key, 1) == 1 ? 1U : 0U;
      }
      ::close(input[1]);
    });
    char buffer[4096];
    for (ssize_t count; (count = ::read(output[0], buffer, sizeof buffer)) > 0;) {
      screen.append(buffer, static_cast<std::size_t>(count));
      if (screen.size() < 100000) {
        std::this_thread::sleep_for(milliseconds(1));
      }
    }
    ::close(output[0]);
    feeder.join();
  };
  const ProcessResult run = runProgram(c.program, "", options);
  EXPECT_EQ(exitCode(run), 0);
  EXPECT_EQ(run.errorOutput, "");
  EXPECT_EQ(keysTaken, c.keys.size()) << "the program ended before its last key";
  const std::string expected =
      c.program == std::string(LIRROW_BINARY) ? lirrowScreen() : tarnelScreen(c.keys);
  EXPECT_EQ(screen.size(), expected.size());
  EXPECT_TRUE(screen == expected) << "the screens differ";
}

INSTANTIATE_TEST_SUITE_P(
    Pipes, NonBlocking,
    testing::Values(NonBlockingCase{"TarnelInput", TARNEL_BINARY, "13\nx13\nxwxq", true, false},
                    NonBlockingCase{"TarnelOutput", TARNEL_BINARY, kBigListingKeys, false, true},
                    NonBlockingCase{"TarnelBoth", TARNEL_BINARY, kBigListingKeys, true, true},
                    NonBlockingCase{"LirrowInput", LIRROW_BINARY, "abc", true, false}),
    [](const testing::TestParamInfo<NonBlockingCase>& info) { return info.param.name; });

// --- Waits interrupted by signals ----------------------------------------------------

void doNothing(int /*signal*/) {}

// While it lives, SIGWINCH (a window change; ignored by default, so a late
// one does no harm) runs a handler that does nothing and restarts no call:
// each one interrupts a poll the way the resume after Ctrl-Z and fg does.
class WindowChangeHandler {
 public:
  WindowChangeHandler() {
    struct sigaction action {};
    action.sa_handler = doNothing;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGWINCH, &action, &saved_);
  }
  ~WindowChangeHandler() { ::sigaction(SIGWINCH, &saved_, nullptr); }
  WindowChangeHandler(const WindowChangeHandler&) = delete;
  WindowChangeHandler& operator=(const WindowChangeHandler&) = delete;

 private:
  struct sigaction saved_ {};
};

enum class AfterSignals { writeByte, closeInput, nothing };

struct InterruptedWaitCase {
  const char* name;
  AfterSignals after;
  InputWait wait;
  int expected;  // what the peek returns
};

void PrintTo(const InterruptedWaitCase& c, std::ostream* os) {
  *os << c.name;
}

class InterruptedWait : public testing::TestWithParam<InterruptedWaitCase> {};

// A peek on a pipe while signals keep coming (as after an Esc, when the rest
// of an arrow key may still be on its way): the signals neither end the wait
// early nor make it endless.
TEST_P(InterruptedWait, GoesOnForTheTimeLeft) {
  const InterruptedWaitCase& c = GetParam();
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const WindowChangeHandler handler;
  FdByteSource input(pipeEnds[0]);
  const pthread_t reader = ::pthread_self();
  std::thread sender([&] {
    for (int i = 0; i < 20; ++i) {
      ::pthread_kill(reader, SIGWINCH);
      std::this_thread::sleep_for(milliseconds(2));
    }
    if (c.after == AfterSignals::writeByte) {
      EXPECT_EQ(::write(pipeEnds[1], "[", 1), 1);
    } else if (c.after == AfterSignals::closeInput) {
      ::close(pipeEnds[1]);
    }
  });
  const auto start = std::chrono::steady_clock::now();
  const int byte = input.peek(c.wait);
  const auto waited = std::chrono::steady_clock::now() - start;
  sender.join();
  ::close(pipeEnds[0]);
  if (c.after != AfterSignals::closeInput) {
    ::close(pipeEnds[1]);
  }
  EXPECT_EQ(byte, c.expected);
  if (byte == ByteSource::kTimeout) {
    EXPECT_GE(waited, c.wait);  // the whole wait, not just up to the first signal
  }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, InterruptedWait,
    testing::Values(
        InterruptedWaitCase{"ByteAfterSignals", AfterSignals::writeByte, kWaitForever, '['},
        InterruptedWaitCase{"ByteWithinAWait", AfterSignals::writeByte, milliseconds(60000), '['},
        InterruptedWaitCase{"EndWithinAWait", AfterSignals::closeInput, milliseconds(60000),
                            kEndOfInput},
        InterruptedWaitCase{"NothingWithinAWait", AfterSignals::nothing, milliseconds(200),
                            ByteSource::kTimeout}),
    [](const testing::TestParamInfo<InterruptedWaitCase>& info) { return info.param.name; });

// --- Read errors --------------------------------------------------------------------

// A source whose first read fails, as reading a directory does.
class FailingInput final : public ByteSource {
 public:
  int peek(InputWait /*wait*/) override { throw InputError("no input"); }
  int next() override { throw InputError("no input"); }
};

// What a program composes before its first read.
template <typename Program>
std::string screenBeforeFirstRead(Program program) {
  FailingInput input;
  StringSink sink;
  StreamConsole console(input, sink, StreamConsoleMode{});
  EXPECT_THROW(program(console), InputError);
  console.flush();
  return sink.text();
}

struct ReadErrorCase {
  const char* name;
  const char* program;
};

void PrintTo(const ReadErrorCase& c, std::ostream* os) {
  *os << c.name;
}

class ReadError : public testing::TestWithParam<ReadErrorCase> {};

TEST_P(ReadError, DirectoryAsInputIsReportedAfterTheComposedScreen) {
  const ReadErrorCase& c = GetParam();
  const int directory = ::open("/", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(directory, 0);
  RunOptions options;
  options.inputFd = directory;
  options.outputFd = testsupport::kFile;
  const ProcessResult run = runProgram(c.program, "", options);
  ::close(directory);
  EXPECT_EQ(exitCode(run), 1);
  EXPECT_EQ(run.errorOutput,
            std::string(c.name) + ": cannot read standard input: Is a directory\n");
  const std::string expected =
      c.program == std::string(LIRROW_BINARY)
          ? screenBeforeFirstRead([](Console& console) { runListDemo(console); })
          : screenBeforeFirstRead([](Console& console) { runTarnel(console); });
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(run.output, expected);
}

INSTANTIATE_TEST_SUITE_P(Programs, ReadError,
                         testing::Values(ReadErrorCase{"tarnel", TARNEL_BINARY},
                                         ReadErrorCase{"lirrow", LIRROW_BINARY}),
                         [](const testing::TestParamInfo<ReadErrorCase>& info) {
                           return info.param.name;
                         });

// --- A file-size limit ----------------------------------------------------------------

struct FileSizeCase {
  const char* name;
  const char* program;
  std::string keys;
  rlim_t limit;
};

void PrintTo(const FileSizeCase& c, std::ostream* os) {
  *os << c.name;
}

class FileSizeLimit : public testing::TestWithParam<FileSizeCase> {};

TEST_P(FileSizeLimit, IsAnOutputErrorAfterEverythingUpToTheLimit) {
  const FileSizeCase& c = GetParam();
  RunOptions options;
  options.inputFd = testsupport::kFile;
  options.outputFd = testsupport::kFile;
  options.fileSizeBytes = c.limit;
  const ProcessResult run = runProgram(c.program, c.keys, options);
  const bool isLirrow = c.program == std::string(LIRROW_BINARY);
  const std::string screen = isLirrow ? lirrowScreen() : tarnelScreen(c.keys);
  ASSERT_GT(screen.size(), c.limit);
  EXPECT_EQ(exitCode(run), 1);
  EXPECT_EQ(run.errorOutput, std::string(isLirrow ? "lirrow" : "tarnel") +
                                 ": cannot write to standard output: File too large\n");
  EXPECT_EQ(run.output.size(), c.limit);
  EXPECT_TRUE(run.output == screen.substr(0, c.limit)) << "not the start of the screen";
}

INSTANTIATE_TEST_SUITE_P(Limits, FileSizeLimit,
                         testing::Values(FileSizeCase{"TarnelNothing", TARNEL_BINARY, "wxq", 0},
                                         FileSizeCase{"TarnelInTheMenu", TARNEL_BINARY, "wxq", 100},
                                         FileSizeCase{"TarnelPastTheHeldBackScreens", TARNEL_BINARY,
                                                      kBigListingKeys, 200000},
                                         FileSizeCase{"LirrowInTheScript", LIRROW_BINARY, "", 300}),
                         [](const testing::TestParamInfo<FileSizeCase>& info) {
                           return info.param.name;
                         });

// SIGXFSZ sent with kill is not the file-size limit's: in script mode too it
// ends a program that waits for input, by that signal.
class SentFileSizeSignal : public testing::TestWithParam<ReadErrorCase> {};

TEST_P(SentFileSizeSignal, EndsTheProgramByIt) {
  int input[2];
  int output[2];
  ASSERT_EQ(::pipe(input), 0);
  ASSERT_EQ(::pipe(output), 0);
  const char* program = GetParam().program;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(input[0], STDIN_FILENO);
    ::dup2(output[1], STDOUT_FILENO);
    for (int fd : {input[0], input[1], output[0], output[1]}) {
      ::close(fd);
    }
    static_cast<void>(::signal(SIGXFSZ, SIG_DFL));
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::execl(program, program, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(input[0]);
  ::close(output[1]);
  // Its first screen comes once it waits for a key.
  char first = 0;
  EXPECT_EQ(::read(output[0], &first, 1), 1);
  ::kill(pid, SIGXFSZ);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(input[1]);
  ::close(output[0]);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
}

INSTANTIATE_TEST_SUITE_P(Programs, SentFileSizeSignal,
                         testing::Values(ReadErrorCase{"tarnel", TARNEL_BINARY},
                                         ReadErrorCase{"lirrow", LIRROW_BINARY}),
                         [](const testing::TestParamInfo<ReadErrorCase>& info) {
                           return info.param.name;
                         });

// At a terminal the terminal's mode comes back before the error is reported.
TEST(FileSizeLimitAtATerminal, RestoresTheTerminalAndReports) {
  const std::filesystem::path screenFile =
      std::filesystem::temp_directory_path() / ("unusual-io-" + std::to_string(::getpid()));
  testsupport::PtySessionOptions options;
  // One block of 512 bytes in a POSIX shell: the menu and the help screen fit,
  // the next menu does not.
  options.arguments = {"-c", R"(ulimit -f 1 && exec "$0" > "$1")", TARNEL_BINARY,
                       screenFile.string()};
  testsupport::PtySession session("/bin/sh", options);
  // A key is sent only while the program has the terminal in key mode, so
  // no key is echoed by the terminal itself.
  const auto keyModeIsOn = [&session] {
    for (int i = 0; i < 500; ++i) {
      if ((session.currentModes().c_lflag & (ICANON | ECHO)) == 0) {
        return true;
      }
      std::this_thread::sleep_for(milliseconds(10));
    }
    return false;
  };
  std::optional<int> status;
  for (int i = 0; i < 20 && !status && keyModeIsOn(); ++i) {
    session.send("?");
    status = session.waitForExit(milliseconds(300));
  }
  session.readFor(milliseconds(100));
  const std::string screen = readFile(screenFile);
  std::filesystem::remove(screenFile);
  EXPECT_EQ(screen, tarnelScreen("??").substr(0, 512));
  ASSERT_TRUE(status.has_value()) << "still running";
  EXPECT_EQ(testsupport::exitCodeOf(*status), 1);
  EXPECT_EQ(session.transcript(), "tarnel: cannot write to standard output: File too large\r\n");
  testsupport::expectModesAsAtStart(session);
}

// --- Fatal errors with screens still to be written ---------------------------------

struct FatalErrorCase {
  const char* name;
  void (*fail)();
  std::string message;
};

void PrintTo(const FatalErrorCase& c, std::ostream* os) {
  *os << c.name;
}

class FatalError : public testing::TestWithParam<FatalErrorCase> {};

// The program composes screens and then fails before anything flushes them;
// run in a child whose standard output is a file.
TEST_P(FatalError, WritesTheComposedScreensFirst) {
  const FatalErrorCase& c = GetParam();
  const int output = temporaryFile();
  const int errors = temporaryFile();
  const int input = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(output, 0);
  ASSERT_GE(errors, 0);
  ASSERT_GE(input, 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(input, STDIN_FILENO);
    ::dup2(output, STDOUT_FILENO);
    ::dup2(errors, STDERR_FILENO);
    const int status = runOnStandardConsole("prog", [&c](Console& console) {
      console.write("first screen\n");
      console.write("second screen, no line end");
      c.fail();
      return 0;
    });
    ::_exit(status);
  }
  ::close(input);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(readWholeFile(output), "first screen\nsecond screen, no line end");
  EXPECT_EQ(readWholeFile(errors), "prog: " + c.message + "\n");
  ::close(output);
  ::close(errors);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, FatalError,
    testing::Values(
        FatalErrorCase{"ReadError", [] { throw InputError("cannot read standard input: Bad"); },
                       "cannot read standard input: Bad"},
        FatalErrorCase{"OutOfMemory", [] { throw std::bad_alloc(); }, "out of memory"},
        FatalErrorCase{"OtherError", [] { throw std::length_error("too long"); }, "too long"}),
    [](const testing::TestParamInfo<FatalErrorCase>& info) { return info.param.name; });

}  // namespace
