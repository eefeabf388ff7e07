/*
 * Waits for a child's end by asking again and again without blocking, and for a descriptor by
 * poll. Both measure against a deadline fixed once at entry, so retries after an interrupting
 * signal do not lengthen the limit.
 */
#include "support/posix/child_wait.h"

#include <poll.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <thread>

namespace testsupport {
namespace {

using Clock = std::chrono::steady_clock;

long long millisecondsUntil(Clock::time_point deadline) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
}

}  // namespace

std::optional<int> waitForChild(pid_t pid, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  int status = 0;
  for (;;) {
    const pid_t reaped = ::waitpid(pid, &status, WNOHANG);
    if (reaped == pid) {
      return status;
    }
    if ((reaped < 0 && errno != EINTR) || millisecondsUntil(deadline) <= 0) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ::kill(pid, SIGKILL);
  // Blocking is fine here, since SIGKILL cannot be caught; without this wait the killed child
  // would stay a zombie.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return std::nullopt;
}

bool readableWithin(int fd, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    const long long left = millisecondsUntil(deadline);
    if (left <= 0) {
      return false;
    }
    pollfd watched{fd, POLLIN, 0};
    const int ready = ::poll(&watched, 1, static_cast<int>(left));
    if (ready > 0) {
      return true;
    }
    // An interrupted poll goes round again with only the time still left.
    if (ready < 0 && errno != EINTR) {
      return false;
    }
  }
}

}  // namespace testsupport
