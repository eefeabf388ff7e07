#include "fd_byte_source.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// Blocks until fd is readable (or at its end); EINTR just returns early.
void waitUntilReadable(int fd) {
  pollfd request{fd, POLLIN, 0};
  static_cast<void>(::poll(&request, 1, -1));
}

}  // namespace

bool FdByteSource::fill() {
  if (ended_) {
    return false;
  }
  for (;;) {
    ssize_t count = ::read(fd_, buffer_.data(), buffer_.size());
    if (count > 0) {
      begin_ = 0;
      end_ = static_cast<std::size_t>(count);
      return true;
    }
    if (count == 0) {
      ended_ = true;  // the end of a pipe or file, or a terminal that hung up
      return false;
    }
    int error = errno;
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
    ended_ = true;
    if (error == EIO || error == EBADF) {
      return false;
    }
    throw InputError(std::string("cannot read standard input: ") + std::strerror(error));
  }
}

int FdByteSource::peek(int waitMillis) {
  if (begin_ == end_) {
    if (ended_) {
      return kEnd;
    }
    if (waitMillis != kForever) {
      pollfd request{fd_, POLLIN, 0};
      int ready = ::poll(&request, 1, waitMillis);
      if (ready == 0 || (ready < 0 && errno == EINTR)) {
        return kTimeout;
      }
    }
    if (!fill()) {
      return kEnd;
    }
  }
  return buffer_[begin_];
}

int FdByteSource::next() {
  int byte = peek(kForever);
  if (byte >= 0) {
    ++begin_;
  }
  return byte;
}
