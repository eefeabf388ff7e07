#include "fd_byte_source.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>

namespace {

// Blocks until fd is readable (or at its end); EINTR just returns early.
void waitUntilReadable(int fd) {
  pollfd request{fd, POLLIN, 0};
  static_cast<void>(::poll(&request, 1, -1));
}

// Waits up to wait for fd to become readable (or reach its end); false when
// the time ran out. A signal that interrupts the wait (Ctrl-Z and fg, a
// window change) does not end it: the wait goes on for the time that is
// left, so the bytes that follow an Esc are still taken as one key. Another
// poll failure returns true and leaves the error to the read.
bool readableWithin(int fd, InputWait wait) {
  using Clock = std::chrono::steady_clock;
  // poll takes an int of milliseconds; a longer wait is as good as forever.
  constexpr InputWait kLongestPoll{std::numeric_limits<int>::max()};
  InputWait left = std::clamp(wait, InputWait::zero(), kLongestPoll);
  const Clock::time_point deadline = Clock::now() + left;
  for (;;) {
    pollfd request{fd, POLLIN, 0};
    int ready = ::poll(&request, 1, static_cast<int>(left.count()));
    if (ready > 0 || (ready < 0 && errno != EINTR)) {
      return true;
    }
    left = std::chrono::ceil<InputWait>(deadline - Clock::now());
    if (ready == 0 || left <= InputWait::zero()) {
      return false;
    }
  }
}

}  // namespace

std::size_t FdByteSource::readMore(std::span<unsigned char> room) {
  for (;;) {
    const ssize_t count = ::read(fd_, room.data(), room.size());
    if (count >= 0) {
      return static_cast<std::size_t>(count);  // 0: the end of a pipe or file, a hung-up terminal
    }
    const int error = errno;
    if (error == EINTR) {
      continue;  // a handled signal (resume after Ctrl-Z, window change)
    }
    if (error == EAGAIN || error == EWOULDBLOCK) {
      waitUntilReadable(fd_);  // left non-blocking by another program
      continue;
    }
    // EIO is a terminal that hung up (or a background read that may not
    // happen); EBADF a standard input that was closed: both end input, as
    // an empty input does. Anything else is a real read error.
    if (error == EIO || error == EBADF) {
      return 0;
    }
    throw standardInputError(std::strerror(error));
  }
}

bool FdByteSource::waitForBytes(InputWait wait) {
  return readableWithin(fd_, wait);
}
