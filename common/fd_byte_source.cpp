#include "fd_byte_source.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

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
    if (count < 0 && errno == EINTR) {
      continue;  // a handled signal (resume after Ctrl-Z, window change)
    }
    // 0 is the end of a pipe or file, or a terminal that hung up; an error
    // (EIO after a hang-up, EBADF for a closed descriptor) ends input too.
    ended_ = true;
    return false;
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
