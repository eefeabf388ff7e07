// Screen text for a terminal that reads UTF-8: a sink in front of the
// terminal's own that passes the Windows-1250 screens on in UTF-8 (ó as
// 0xc3 0xb3), so that a UTF-8 terminal shows their letters. ASCII goes
// through as it is, in the same piece of text; a byte the code page leaves
// unassigned shows as U+FFFD.
#pragma once

// Private to the POSIX console layer (its sources and its tests, which define
// the macro): shared code reaches the layer through console_platform.h.
#ifndef ORVENDA_POSIX_CONSOLE_LAYER
#error "a header of common/posix/, private to that layer; include console_platform.h"
#endif

#include <array>
#include <cstddef>
#include <string_view>

#include "output_sink.h"

class Utf8ScreenSink final : public OutputSink {
 public:
  // How many bytes of screen text are converted for one write at most: a
  // long text goes out in pieces through a buffer of fixed size.
  static constexpr std::size_t kPiece = std::size_t{16} * 1024;

  explicit Utf8ScreenSink(OutputSink& terminal) : terminal_(terminal) {}

  void put(std::string_view text) override;

 private:
  OutputSink& terminal_;
  // A Windows-1250 byte takes at most three bytes in UTF-8.
  std::array<char, 3 * kPiece> converted_{};
};
