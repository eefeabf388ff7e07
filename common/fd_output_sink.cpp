/*
 * Hands text to the descriptor unbuffered, looping until all of it is taken or a write fails.
 */
#include "fd_output_sink.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

void FdOutputSink::put(std::string_view text) {
  while (!text.empty()) {
    ssize_t written = ::write(fd_, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      if (bestEffort_) {
        return;
      }
      throw OutputError(std::string("cannot write to standard output: ") + std::strerror(errno));
    }
    // After a short write, say 3 of 10 bytes, the next turn sends the other 7.
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}
