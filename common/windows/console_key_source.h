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
#include <string_view>
#include <vector>

#include "byte_source.h"

// The events the next read asks for, after a read of count events into a
// batch of batch events: a full batch means more may be waiting (a paste),
// so the next one is twice as large, up to 65,536 events.
std::size_t batchAfterRead(std::size_t batch, std::size_t count);

class ConsoleKeySource final : public ByteSource {
 public:
  explicit ConsoleKeySource(HANDLE console);

  int peek(InputWait wait) override;
  int next() override;
  std::string_view arrived() override;
  void consume(std::size_t count) override;

 private:
  // Reads the events waiting in the console, as many as the batch holds,
  // into bytes.
  void readEvents();

  HANDLE console_;
  // Events are read in large batches: the console moves the events still
  // waiting after every read, so a paste of n keys read a few at a time
  // costs time in proportion to n squared (under wine, 95 s for 1 MB read
  // 32 events at a time).
  std::vector<INPUT_RECORD> batch_;
  std::string pending_;  // bytes of keys already read, not yet taken
  std::size_t taken_ = 0;
};
