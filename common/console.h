// The console both programs talk to: buffered screen output, screen clear,
// one-key reads and number reads. The programs see only this interface, so
// their whole command flow can run in-process on scripted input.
//
// Text is shown exactly as written, byte for byte. Once input has ended,
// every later read reports the end again. A console is used from one thread.
#pragma once

#include <string>
#include <string_view>

#include "key_codes.h"
#include "text_room.h"

enum class NumberRead {
  ok,          // a number was read into the out-parameter
  notANumber,  // the text was no int (letters, out of range); that line is dropped
  endOfInput,  // no number came: input ended, or Ctrl-D at a terminal prompt
};

// Screen text is also written in place through the TextRoom calls, with the
// same effect as write().
class Console : public TextRoom {
 public:
  // Appends to the screen buffer. The text may wait there until flush() or
  // the next read; a long text may go out earlier.
  virtual void write(std::string_view text) = 0;
  // Clears the screen (a no-op where output is not a terminal).
  virtual void clearScreen() = 0;
  // True when the next text starts a line: nothing was written yet, the
  // last text (typed numbers echoed to the screen included) ended with a
  // line end, or the screen was just cleared.
  [[nodiscard]] virtual bool atLineStart() const = 0;
  // Puts everything written so far on the screen.
  virtual void flush() = 0;
  // Waits for one key press and returns its code: 0-255, or kEndOfInput.
  // Keys that send several bytes arrive as one code above 127. Everything
  // written is on the screen before the read waits.
  virtual int readKey() = 0;
  // Reads one int the way formatted stream extraction does; everything
  // written is on the screen before the read waits. An input line that
  // memory cannot hold throws std::bad_alloc once its line end has been
  // read: none of it is a number, and none of it becomes a key.
  virtual NumberRead readNumber(int& value) = 0;
};
