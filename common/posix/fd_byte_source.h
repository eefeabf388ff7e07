// Input from a file descriptor (standard input of the programs), through the
// shared buffer. The end of a pipe or file, a hung-up terminal and a closed
// descriptor all end the input for good; a descriptor left non-blocking is
// waited on, and reads and waits interrupted by a handled signal are
// resumed. The descriptor is neither owned nor closed.
#pragma once

// Private to the POSIX console layer (its sources and its tests, which define
// the macro): shared code reaches the layer through console_platform.h.
#ifndef ORVENDA_POSIX_CONSOLE_LAYER
#error "a header of common/posix/, private to that layer; include console_platform.h"
#endif

#include "buffered_byte_source.h"

class FdByteSource final : public BufferedByteSource {
 public:
  explicit FdByteSource(int fd) : fd_(fd) {}

 private:
  std::size_t readMore(std::span<unsigned char> room) override;
  bool waitForBytes(InputWait wait) override;

  int fd_;
};
