// Keys from a terminal that sends UTF-8, handed over as Windows-1250 bytes:
// one byte per typed character (0x81 for one the code page lacks), every
// other byte (ASCII, escape sequences) as it came. A character whose bytes
// arrive apart is held until it is whole, and a wait for input is not over
// until a whole character has come, so the key decoder and the line editor
// see the same bytes as on a Windows console and in the page.
#pragma once

// Private to the POSIX console layer (its sources and its tests, which define
// the macro): shared code reaches the layer through console_platform.h.
#ifndef ORVENDA_POSIX_CONSOLE_LAYER
#error "a header of common/posix/, private to that layer; include console_platform.h"
#endif

#include <exception>

#include "buffered_byte_source.h"
#include "windows_1250_from_utf8.h"

class Utf8TerminalSource final : public BufferedByteSource {
 public:
  // terminal: the terminal's own bytes; neither owned nor closed.
  explicit Utf8TerminalSource(ByteSource& terminal) : terminal_(terminal) {}

 private:
  std::size_t readMore(std::span<unsigned char> room) override;
  bool waitForBytes(InputWait wait) override;

  // Feeds the terminal's bytes that have arrived until some output is
  // ready, or all of them are in; true when some is.
  bool feedArrived();
  void feed(int byte);
  // Copies the ASCII that has arrived, up to the first other byte, into
  // room when no character is under way; how many bytes.
  std::size_t copyAscii(std::span<unsigned char> room);
  // Moves the ready bytes into room; how many.
  std::size_t takeReady(std::span<unsigned char> room);

  ByteSource& terminal_;
  Windows1250FromUtf8 decoder_;
  Windows1250FromUtf8::Output ready_;
  // A read failure met while waiting, for the next readMore to report.
  std::exception_ptr failure_;
};
