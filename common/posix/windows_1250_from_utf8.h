// Turns the UTF-8 a terminal sends into Windows-1250 bytes, one byte per
// character, as the Windows console and the page hand typed characters
// over: a character the code page lacks, and a byte that is not part of
// valid UTF-8, becomes the unassigned byte 0x81. Bytes are fed one at a time,
// so a character whose bytes arrive apart is still one byte.
#pragma once

// Private to the POSIX console layer (its sources and its tests, which define
// the macro): shared code reaches the layer through console_platform.h.
#ifndef ORVENDA_POSIX_CONSOLE_LAYER
#error "a header of common/posix/, private to that layer; include console_platform.h"
#endif

#include <array>
#include <cstddef>

class Windows1250FromUtf8 {
 public:
  // What one byte fed in gives: nothing yet (inside a character), one byte,
  // or two when it cuts a character short (0x81) and is itself a character.
  struct Output {
    std::array<unsigned char, 2> bytes{};
    std::size_t size = 0;
  };

  Output feed(unsigned char byte);
  // The input has ended: a character cut short is 0x81.
  Output finish();
  // Whether a character has begun and waits for more of its bytes.
  [[nodiscard]] bool inCharacter() const { return length_ != 0; }

 private:
  void start(unsigned char byte, Output& out);

  unsigned char lead_ = 0;
  std::size_t length_ = 0;  // the whole character's bytes; 0 between characters
  std::size_t have_ = 0;
  char32_t character_ = 0;
};
