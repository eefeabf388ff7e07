// A console over an in-memory session, for tests and the fuzzer: input is a
// byte string, and everything written is collected as a string. It is the
// programs' own StreamConsole, so a session gives the bytes the programs
// write when the same input is piped in (or, with terminalInput, typed at a
// terminal with the screen never cleared).
#pragma once

#include <string>
#include <utility>

#include "stream_console.h"
#include "string_byte_source.h"
#include "string_sink.h"

namespace scripted_console_detail {
// Constructed before the console base that refers to them.
struct Io {
  StringByteSource source;
  StringSink sink;
};
}  // namespace scripted_console_detail

class ScriptedConsole final : private scripted_console_detail::Io, public StreamConsole {
 public:
  // terminalInput runs the terminal-mode key decoding and line editing on
  // the same bytes (escape sequences with no delay, echo into the output).
  explicit ScriptedConsole(std::string input, bool terminalInput = false)
      : Io{StringByteSource(std::move(input)), {}},
        StreamConsole(source, sink, StreamConsoleMode{terminalInput, false, nullptr}) {}

  // Everything written so far, flushed.
  const std::string& output() {
    flush();
    return sink.text();
  }
};
