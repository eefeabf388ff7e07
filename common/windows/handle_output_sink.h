// Screen text to a file, pipe or console handle, byte for byte through
// WriteFile: no carriage returns are added, and a console shows the bytes in
// its output code page. A failure throws OutputError (or, in a best-effort
// sink, drops the rest of that text). The handle is neither owned nor closed.
#pragma once

// Private to the Windows console layer (its sources and its tests, which
// define the macro): shared code reaches the layer through console_platform.h.
#ifndef ORVENDA_WINDOWS_CONSOLE_LAYER
#error "a header of common/windows/, private to that layer; include console_platform.h"
#endif

#include <windows.h>

#include "output_sink.h"

class HandleOutputSink final : public OutputSink {
 public:
  // A best-effort sink drops what it cannot write instead of failing, for
  // text that is a courtesy (the echo of typed digits), not program output.
  explicit HandleOutputSink(HANDLE handle, bool bestEffort = false)
      : handle_(handle), bestEffort_(bestEffort) {}
  void put(std::string_view text) override;

 private:
  HANDLE handle_;
  bool bestEffort_;
};
