// Buffered input from a file descriptor (standard input of the programs).
// The end of a pipe or file, a hung-up terminal and a closed descriptor all
// end the input for good; a descriptor left non-blocking is waited on, and
// reads and waits interrupted by a handled signal are resumed. The
// descriptor is neither owned nor closed.
#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>

#include "byte_source.h"

// Input could not be read for a reason other than its end or a hang-up
// (standard input is a directory, a device error).
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class FdByteSource final : public ByteSource {
 public:
  explicit FdByteSource(int fd) : fd_(fd) {}

  // Both throw InputError when a read fails (see fill()).
  int peek(InputWait wait) override;
  int next() override;
  std::string_view arrived() override;
  void consume(std::size_t count) override;

 private:
  // Reads more bytes into the buffer; false at the end of input, which is
  // then remembered so a closed or hung-up input is never read in a loop.
  // A descriptor left non-blocking is waited on, not taken as ended.
  bool fill();

  int fd_;
  bool ended_ = false;
  std::array<unsigned char, 4096> buffer_{};
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};
