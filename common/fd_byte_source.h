// Buffered input from a file descriptor (standard input of the programs).
#pragma once

#include <array>
#include <cstddef>

#include "byte_source.h"

class FdByteSource final : public ByteSource {
 public:
  explicit FdByteSource(int fd) : fd_(fd) {}

  int peek(int waitMillis) override;
  int next() override;

 private:
  // Reads more bytes into the buffer; false at the end of input, which is
  // then remembered so a closed or hung-up input is never read in a loop.
  bool fill();

  int fd_;
  bool ended_ = false;
  std::array<unsigned char, 4096> buffer_{};
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};
