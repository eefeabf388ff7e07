/*
 * Loops over write until no text is left, so an empty text makes no system call at all.
 */
#include "fd_output_sink.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

void FdOutputSink::put(std::string_view text) {
  while (!text.empty()) {
    ssize_t written = ::write(fd_, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        // Left non-blocking by another program: wait until it takes more.
        pollfd request{fd_, POLLOUT, 0};
        static_cast<void>(::poll(&request, 1, -1));
        continue;
      }
      if (bestEffort_) {
        return;
      }
      throw standardOutputError(std::strerror(errno));
    }
    // If write takes 3 of 10 bytes, the next round starts at the fourth with 7 left.
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}
