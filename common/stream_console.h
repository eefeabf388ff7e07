// The console over a byte source and an output sink, in one of two modes:
//
// - script mode (input is not a terminal): a key is the next input byte; a
//   number read takes whole input lines. CR LF is one line end, as Enter
//   is one key: an LF right after a CR taken as a key is passed over, so a
//   session file with Windows line ends plays as the same file with LF;
//   a lone CR is the key Enter;
// - terminal mode: a key is one decoded key press; a number read takes a line
//   from the line editor, which echoes it.
//
// In both modes numbers are parsed from the current line as formatted int
// extraction does, and numbers left on a line answer later number reads,
// while keys come from the bytes after that line. So a session file runs
// through a pipe exactly as the same keys typed at a terminal.
//
// Screen text is held back in a buffer of 64 KiB while the program has input
// to read without waiting, and goes out in one piece when a read would wait,
// on flush(), or when the buffer is full; so a piped session writes few,
// large blocks. A text longer than the buffer goes out directly. The
// console refers to its source, sink and echo sink, which must outlive it.
// Not safe for use from several threads.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>

#include "byte_source.h"
#include "console.h"
#include "int_parser.h"
#include "line_editor.h"
#include "output_sink.h"

struct StreamConsoleMode {
  // Decode keys and edit lines with echo. A layer sets it exactly when
  // standard input is an interactive terminal or console. In script mode (a
  // pipe, a file, nothing) it is not set, and a key is one byte.
  bool terminalInput = false;
  // clearScreen writes kClearScreenCodes (terminal_codes.h), whole and in one
  // piece of text. A layer sets it only where standard output is a screen
  // that clears. A screen that does not take those codes gets a sink in
  // front that takes them out and clears another way (ConsoleScreenSink on
  // Windows).
  bool clearCodes = false;
  // Where the line editor echoes when that is not the screen output (the
  // terminal itself when standard output is redirected); null: the output.
  // It is a best-effort sink: it drops what it cannot write.
  OutputSink* echo = nullptr;
};

class StreamConsole : public Console {
 public:
  StreamConsole(ByteSource& input, OutputSink& output, StreamConsoleMode mode);

  void write(std::string_view text) override;
  std::span<char> room(std::size_t bytes) override;
  void keep(std::size_t bytes) override;
  void clearScreen() override;
  [[nodiscard]] bool atLineStart() const override { return atLineStart_; }
  void flush() override;
  int readKey() override;
  NumberRead readNumber(int& value) override;

  // What is held of input lines, whatever their length: small unless a line
  // holds many numbers that are still to be read.
  [[nodiscard]] std::size_t heldInputBytes() const { return line_.size(); }

 private:
  // The next line for number reads. A line that memory cannot hold throws
  // std::bad_alloc once the input is past its line end, and nothing of it is
  // kept.
  LineRead readLine();
  LineRead editTerminalLine();
  LineRead readScriptLine();
  void flushBeforeWait();
  // Script mode: the next input byte, passing over the LF of a CR LF whose
  // CR was the last key. Nothing waits to see what follows a CR, so a
  // driver that sends a lone CR and waits for the screen gets it.
  int nextScriptByte();
  void echo(std::string_view text);

  ByteSource& input_;
  OutputSink& output_;
  StreamConsoleMode mode_;
  std::unique_ptr<char[]> held_;  // screen text not yet flushed
  std::size_t heldBytes_ = 0;
  ExtractionText line_;  // what number reads still have of the current line
  bool atLineStart_ = true;
  bool afterCarriageReturn_ = false;  // script mode: the last key was a CR
};
