// Screen text to a Windows console that clears through the console API. The
// shared console writes its clear as the terminal codes (kClearScreenCodes);
// this sink writes the text around them through the next sink and turns each
// clear into a fill of the whole screen buffer with blanks and the cursor
// home, which works on every console, with or without escape-sequence
// support. The console writes its clear codes whole, in one piece of text.
#pragma once

// Private to the Windows console layer (its sources and its tests, which
// define the macro): shared code reaches the layer through console_platform.h.
#ifndef ORVENDA_WINDOWS_CONSOLE_LAYER
#error "a header of common/windows/, private to that layer; include console_platform.h"
#endif

#include <windows.h>

#include "output_sink.h"

class ConsoleScreenSink final : public OutputSink {
 public:
  ConsoleScreenSink(OutputSink& next, HANDLE console) : next_(next), console_(console) {}
  void put(std::string_view text) override;

 private:
  void clear();

  OutputSink& next_;
  HANDLE console_;
};
