// Buffered input from a file or pipe handle (standard input in script mode),
// byte for byte: no text-mode translation, so a carriage return is a byte
// like any other and 0x1A does not end the input. The end of a file, a pipe
// whose writer has closed it and a missing handle all end the input for
// good; any other failure throws InputError. The handle is neither owned nor
// closed.
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <string_view>

#include "byte_source.h"
#include "input_error.h"

class HandleByteSource final : public ByteSource {
 public:
  explicit HandleByteSource(HANDLE handle);

  int peek(InputWait wait) override;
  int next() override;
  std::string_view arrived() override;
  void consume(std::size_t count) override;

 private:
  // Reads more bytes into the buffer; false at the end of input, which is
  // then remembered.
  bool fill();
  // For a pipe: true once a byte can be read without blocking or the pipe
  // has ended, false when wait passed first. Other handles are always ready.
  bool readyWithin(InputWait wait);

  HANDLE handle_;
  bool isPipe_;
  bool ended_ = false;
  std::array<unsigned char, 4096> buffer_{};
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};
