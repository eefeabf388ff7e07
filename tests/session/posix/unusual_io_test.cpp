// The real programs with input and output that are not the usual ones:
// descriptors left non-blocking, read errors, a file-size limit on the
// output, and a SIGXFSZ that is not the limit's.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "byte_source.h"
#include "command_loop.h"
#include "demo.h"
#include "stream_console.h"
#include "string_sink.h"
#include "support/posix/child_wait.h"
#include "support/posix/posix_run_options.h"
#include "support/reference_screens.h"

namespace {

using std::chrono::milliseconds;
using testsupport::PosixRunOptions;
using testsupport::ProcessResult;
using testsupport::runProgram;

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
  PosixRunOptions options;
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
    // Read to the output's end, which only the program holds, within the
    // run's time.
    const auto deadline = std::chrono::steady_clock::now() + options.timeout;
    const auto left = [&deadline] {
      return std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    };
    char buffer[4096];
    for (ssize_t count; testsupport::readableWithin(output[0], left()) &&
                        (count = ::read(output[0], buffer, sizeof buffer)) > 0;) {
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
  PosixRunOptions options;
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
  PosixRunOptions options;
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
class SentFileSizeSignal : public testing::TestWithParam<ReadErrorCase> {
 protected:
  static constexpr std::chrono::seconds kLimit{20};

  // Starts the program with SIGXFSZ set to `disposition`, its input and
  // output pipes, and waits for its first screen, which comes once it waits
  // for a key.
  void startWaiting(void (*disposition)(int)) {
    int input[2];
    int output[2];
    ASSERT_EQ(::pipe(input), 0);
    ASSERT_EQ(::pipe(output), 0);
    const char* program = GetParam().program;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(input[0], STDIN_FILENO);
      ::dup2(output[1], STDOUT_FILENO);
      for (int fd : {input[0], input[1], output[0], output[1]}) {
        ::close(fd);
      }
      static_cast<void>(::signal(SIGXFSZ, disposition));
      const rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
      ::execl(program, program, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(input[0]);
    ::close(output[1]);
    toProgram_ = input[1];
    fromProgram_ = output[0];
    char first = 0;
    const bool shown = testsupport::readableWithin(fromProgram_, kLimit);
    EXPECT_TRUE(shown) << "no first screen";
    EXPECT_EQ(shown ? ::read(fromProgram_, &first, 1) : 0, 1);
  }

  pid_t pid_ = -1;
  int toProgram_ = -1;
  int fromProgram_ = -1;
};

TEST_P(SentFileSizeSignal, EndsTheProgramByIt) {
  ASSERT_NO_FATAL_FAILURE(startWaiting(SIG_DFL));
  ::kill(pid_, SIGXFSZ);
  const std::optional<int> ended = testsupport::waitForChild(pid_, kLimit);
  const int status = ended.value_or(0);
  EXPECT_TRUE(ended) << "the program did not end";
  ::close(toProgram_);
  ::close(fromProgram_);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
}

// Started with SIGXFSZ ignored, as a shell's `trap '' XFSZ` leaves it, a
// program keeps it ignored: a sent one does not end it, and it goes on
// until its input ends.
TEST_P(SentFileSizeSignal, IsIgnoredWhereTheProgramWasStartedIgnoringIt) {
  ASSERT_NO_FATAL_FAILURE(startWaiting(SIG_IGN));
  ::kill(pid_, SIGXFSZ);
  ::close(toProgram_);
  // Read to the end, so that a full pipe never holds the program up.
  char rest[4096];
  while (testsupport::readableWithin(fromProgram_, kLimit) &&
         ::read(fromProgram_, rest, sizeof rest) > 0) {
  }
  const std::optional<int> ended = testsupport::waitForChild(pid_, kLimit);
  const int status = ended.value_or(0);
  EXPECT_TRUE(ended) << "the program did not end";
  ::close(fromProgram_);
  EXPECT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_TRUE(WIFEXITED(status));
}

INSTANTIATE_TEST_SUITE_P(Programs, SentFileSizeSignal,
                         testing::Values(ReadErrorCase{"tarnel", TARNEL_BINARY},
                                         ReadErrorCase{"lirrow", LIRROW_BINARY}),
                         [](const testing::TestParamInfo<ReadErrorCase>& info) {
                           return info.param.name;
                         });

}  // namespace
