// Screen text to a Windows console that clears through the console API. The
// shared console writes its clear as the terminal codes (kClearScreenCodes);
// this sink writes the text around them through the next sink and turns each
// clear into a fill of the window's rows with blanks and the cursor at the
// window's top left, which works on every console, with or without
// escape-sequence support. As a terminal's clear, it clears what is
// visible: the scrollback above the window stays, and a clear costs what
// the screen costs, not the whole buffer (9,001 lines by default). The
// console writes its clear codes whole, in one piece of text.
#pragma once

// Private to the Windows console layer (its sources and its tests, which
// define the macro): shared code reaches the layer through console_platform.h.
#ifndef ORVENDA_WINDOWS_CONSOLE_LAYER
#error "a header of common/windows/, private to that layer; include console_platform.h"
#endif

#include <windows.h>

#include "output_sink.h"

// What a clear fills (whole rows of the buffer, those the window shows) and
// where it leaves the cursor, for a console as GetConsoleScreenBufferInfo
// describes it.
struct WindowClear {
  COORD first;  // the first cell filled: column 0 of the window's top row
  DWORD cells;  // the buffer's width times the window's height
  COORD home;   // the window's top-left cell
};
WindowClear windowClearOf(const CONSOLE_SCREEN_BUFFER_INFO& screen);

// The console calls a clear makes, behind an interface so that a test can
// stand in a console that wine cannot make (a window scrolled right, whose
// top row keeps text left of the window).
class ConsoleCells {
 public:
  ConsoleCells() = default;
  ConsoleCells(const ConsoleCells&) = delete;
  ConsoleCells& operator=(const ConsoleCells&) = delete;
  virtual ~ConsoleCells() = default;
  // As FillConsoleOutputCharacterA and FillConsoleOutputAttribute: cells
  // cells from first on, row after row.
  virtual void fillCharacters(char character, DWORD cells, COORD first) = 0;
  virtual void fillAttributes(WORD attributes, DWORD cells, COORD first) = 0;
  virtual void moveCursor(COORD to) = 0;
};

// Fills the window's rows of console, described by screen, with blanks in
// the current colours (windowClearOf) and puts the cursor at the window's
// top left.
void clearWindow(const CONSOLE_SCREEN_BUFFER_INFO& screen, ConsoleCells& console);

class ConsoleScreenSink final : public OutputSink {
 public:
  ConsoleScreenSink(OutputSink& next, HANDLE console) : next_(next), console_(console) {}
  void put(std::string_view text) override;

 private:
  void clear();

  OutputSink& next_;
  HANDLE console_;
};
