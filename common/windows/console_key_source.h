// Input bytes from a Windows console in key-event mode: every key press
// becomes the bytes a POSIX terminal sends for it (appendKeyBytes), so the
// shared key decoder and line editor work on it unchanged. A console input
// never ends; a failed read throws InputError. The handle is neither owned
// nor closed.
#pragma once

// Private to the Windows console layer (its sources and its tests, which
// define the macro): shared code reaches the layer through console_platform.h.
#ifndef ORVENDA_WINDOWS_CONSOLE_LAYER
#error "a header of common/windows/, private to that layer; include console_platform.h"
#endif

#include <windows.h>

#include <cstddef>
#include <string>

#include "byte_source.h"

class ConsoleKeySource final : public ByteSource {
 public:
  explicit ConsoleKeySource(HANDLE console) : console_(console) {}

  int peek(InputWait wait) override;
  int next() override;

 private:
  // Reads the events waiting in the console into bytes.
  void readEvents();

  HANDLE console_;
  std::string pending_;  // bytes of keys already read, not yet taken
  std::size_t taken_ = 0;
};
