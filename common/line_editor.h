// A small line editor for number prompts on a terminal in key-at-a-time
// mode: typed characters and Enter are echoed, Backspace and Ctrl-U edit.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "byte_source.h"

enum class LineEdit {
  ok,      // Enter ended the line
  cancel,  // Ctrl-D on an empty line
  end,     // input ended (the terminal hung up)
};

// Reads one line into line (without its line end). echo puts text on the
// screen at once.
LineEdit editLine(ByteSource& input, std::string& line,
                  const std::function<void(std::string_view)>& echo);
