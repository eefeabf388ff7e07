// A small line editor for number prompts on a terminal in key-at-a-time
// mode: typed characters and Enter are echoed, Backspace and Ctrl-U edit.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "byte_source.h"

// How the reading of one input line ended.
enum class LineRead {
  ok,      // the line is complete (Enter, or its line end)
  cancel,  // Ctrl-D on an empty line at a terminal
  end,     // input ended (the terminal hung up) before a line end
};

// Reads one line into line (without its line end). Printable bytes (0x20
// and up, except Delete) are kept and echoed; Backspace (Delete or Ctrl-H)
// removes the last character (all bytes of a valid UTF-8 one, else one byte:
// a Windows-1250 letter is one) and Ctrl-U the whole line, each wiping its
// cells on screen; arrow and function keys and other control bytes are
// dropped. Enter (CR or LF) echoes a line end and returns
// ok. echo puts text on the screen at once; it is called once for all the
// bytes that have arrived together (a paste), not once for each. Takes no
// byte past the line end. A line that memory cannot hold throws
// std::bad_alloc after the rest of it has been taken, unechoed, up to its
// line end, whose line end is echoed.
LineRead editLine(ByteSource& input, std::string& line,
                  const std::function<void(std::string_view)>& echo);
