/*
 * Hands out input one block at a time: begin_ to end_ marks the bytes not yet taken, and peek
 * refills only once the two meet.
 */
#include "buffered_byte_source.h"

#include <algorithm>

bool BufferedByteSource::fill() {
  if (ended_) {
    return false;
  }
  std::size_t count = 0;
  try {
    count = readMore(buffer_);
  } catch (...) {
    ended_ = true;
    throw;
  }
  if (count == 0) {
    ended_ = true;
    return false;
  }
  begin_ = 0;
  end_ = std::min(count, buffer_.size());
  return true;
}

int BufferedByteSource::peek(InputWait wait) {
  if (begin_ == end_) {
    if (ended_) {
      return kEndOfInput;
    }
    // An endless wait skips waitForBytes because readMore itself blocks; a timeout leaves ended_
    // unset, so later calls can still read.
    if (wait != kWaitForever && !waitForBytes(wait)) {
      return kTimeout;
    }
    if (!fill()) {
      return kEndOfInput;
    }
  }
  return buffer_[begin_];
}

int BufferedByteSource::next() {
  const int byte = peek(kWaitForever);
  if (byte >= 0) {
    ++begin_;
  }
  return byte;
}

std::string_view BufferedByteSource::arrived() {
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the bytes as chars
  return {reinterpret_cast<const char*>(buffer_.data() + begin_), end_ - begin_};
}

void BufferedByteSource::consume(std::size_t count) {
  // Clamped because begin_ beyond end_ would slip past peek's equality test: with 10 bytes held, a
  // count of 50 takes 10.
  begin_ += std::min(count, end_ - begin_);
}
