// The buffer every platform's input of plain bytes (a terminal, a pipe, a
// file) shares: bytes are read in blocks of up to 4 KiB and handed out one
// at a time (peek, next) or as the block that has arrived (arrived,
// consume). A platform says only how more bytes are read and how it waits
// for them, in the two hooks below.
//
// Why an abstract base and not a template over a platform policy: the
// console already reaches its input through ByteSource's virtual calls, so
// a hook costs one more indirect call per block read, nothing beside a
// system call; and the buffer code is compiled once, in the shared library,
// where its tests run on every platform (tests/unit/buffered_byte_source_test.cpp).
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "byte_source.h"

class BufferedByteSource : public ByteSource {
 public:
  // Throw InputError when readMore does; a failed read also ends the input,
  // so that no later read retries it.
  int peek(InputWait wait) final;
  int next() final;
  std::string_view arrived() final;
  void consume(std::size_t count) final;

 protected:
  BufferedByteSource() = default;

  // Reads at least one byte into room, blocking until one comes; returns how
  // many, or 0 once the input has ended for good (its end, a hang-up, a
  // closed input). After 0 or a throw it is not called again. Throws
  // InputError for any other failure.
  virtual std::size_t readMore(std::span<unsigned char> room) = 0;
  // True once a byte can be read without blocking, the input has ended, or a
  // failure waits for readMore to report it; false when wait (neither
  // kWaitForever nor negative) passed first. A signal that interrupts the
  // wait does not shorten it.
  virtual bool waitForBytes(InputWait wait) = 0;

 private:
  // Reads the next block; false at the end of input, which is remembered.
  bool fill();

  bool ended_ = false;
  std::array<unsigned char, 4096> buffer_{};
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};
