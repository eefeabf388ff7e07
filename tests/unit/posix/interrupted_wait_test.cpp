// A wait for input on a pipe while signals keep interrupting it.
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <ostream>
#include <thread>

#include "byte_source.h"
#include "fd_byte_source.h"

namespace {

using std::chrono::milliseconds;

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

}  // namespace
