#include "line_editor.h"

#include "key_codes.h"
#include "key_decoder.h"

namespace {

constexpr int kCtrlD = 0x04;
constexpr int kCtrlH = 0x08;
constexpr int kCtrlU = 0x15;
constexpr int kDelete = 0x7f;

// Removes the last character (all bytes of a UTF-8 one) and its cell on screen.
void eraseLast(std::string& line, const std::function<void(std::string_view)>& echo) {
  while (!line.empty() && isContinuationByte(static_cast<unsigned char>(line.back()))) {
    line.pop_back();
  }
  if (!line.empty()) {
    line.pop_back();
  }
  echo("\b \b");
}

}  // namespace

LineRead editLine(ByteSource& input, std::string& line,
                  const std::function<void(std::string_view)>& echo) {
  line.clear();
  for (;;) {
    int byte = input.peek(kWaitForever);
    if (byte == kEndOfInput) {
      return LineRead::end;
    }
    if (byte == kEscape) {
      decodeKey(input);  // arrows and function keys do not edit numbers
      continue;
    }
    input.next();
    if (byte == '\n' || byte == '\r') {
      echo("\n");
      return LineRead::ok;
    }
    if (byte == kCtrlD) {
      if (line.empty()) {
        return LineRead::cancel;
      }
    } else if (byte == kDelete || byte == kCtrlH) {
      if (!line.empty()) {
        eraseLast(line, echo);
      }
    } else if (byte == kCtrlU) {
      while (!line.empty()) {
        eraseLast(line, echo);
      }
    } else if (byte >= 0x20) {
      char c = static_cast<char>(byte);
      line.push_back(c);
      echo(std::string_view(&c, 1));
    }
  }
}
