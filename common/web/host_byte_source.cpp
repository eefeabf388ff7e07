#include "host_byte_source.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>

#include "host_calls.h"

namespace {

// The host's wait takes an int of milliseconds; a longer wait is as good as
// one that long. BufferedByteSource reads instead of waiting without limit.
int hostMilliseconds(InputWait wait) {
  constexpr InputWait kLongestWait{std::numeric_limits<int>::max()};
  return static_cast<int>(std::clamp(wait, InputWait::zero(), kLongestWait).count());
}

}  // namespace

std::size_t HostByteSource::readMore(std::span<unsigned char> room) {
  for (;;) {
    const int count = orvenda_host_read(room.data(), room.size());
    if (count > 0) {
      return static_cast<std::size_t>(count);
    }
    if (count == kHostNothingYet) {
      static_cast<void>(orvenda_host_wait(-1));
      continue;
    }
    // EIO and EBADF end the input as its end does, as on a POSIX terminal
    // that hung up or a closed standard input.
    if (count == kHostInputEnded || count == -EIO || count == -EBADF) {
      return 0;
    }
    throw standardInputError(std::strerror(-count));
  }
}

bool HostByteSource::waitForBytes(InputWait wait) {
  if (orvenda_host_input_ready() != 0) {
    return true;
  }
  if (wait == InputWait::zero()) {
    return false;
  }
  const int milliseconds = hostMilliseconds(wait);
  // The host may wake the program before the time is up without input (a
  // page that wakes every wait on an event of its own): the wait then goes on
  // for the time that is left, as a wait interrupted by a signal does.
  using Clock = std::chrono::steady_clock;
  InputWait left{milliseconds};
  const Clock::time_point deadline = Clock::now() + left;
  for (;;) {
    if (orvenda_host_wait(static_cast<int>(left.count())) != 0 || orvenda_host_input_ready() != 0) {
      return true;
    }
    left = std::chrono::ceil<InputWait>(deadline - Clock::now());
    if (left <= InputWait::zero()) {
      return false;
    }
  }
}
