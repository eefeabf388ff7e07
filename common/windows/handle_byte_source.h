// Input from a file or pipe handle (standard input in script mode), through
// the shared buffer, byte for byte: no text-mode translation, so a carriage
// return is a byte like any other and 0x1A does not end the input. The end
// of a file, a pipe whose writer has closed it and a missing handle all end
// the input for good; any other failure throws InputError. The handle is
// neither owned nor closed.
#pragma once

// Private to the Windows console layer (its sources and its tests, which
// define the macro): shared code reaches the layer through console_platform.h.
#ifndef ORVENDA_WINDOWS_CONSOLE_LAYER
#error "a header of common/windows/, private to that layer; include console_platform.h"
#endif

#include <windows.h>

#include "buffered_byte_source.h"

class HandleByteSource final : public BufferedByteSource {
 public:
  explicit HandleByteSource(HANDLE handle);

 private:
  std::size_t readMore(std::span<unsigned char> room) override;
  // For a pipe: true once a byte can be read without blocking or the pipe
  // has ended, false when wait passed first. Other handles are always ready.
  bool waitForBytes(InputWait wait) override;

  HANDLE handle_;
  bool isPipe_;
};
