#include "line_editor.h"

#include "key_decoder.h"

namespace {

constexpr int kCtrlD = 0x04;
constexpr int kCtrlH = 0x08;
constexpr int kCtrlU = 0x15;
constexpr int kEscape = 0x1b;
constexpr int kDelete = 0x7f;

bool isContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

// Removes the last character (all bytes of a UTF-8 one) and its cell on screen.
void eraseLast(std::string& line, const std::function<void(std::string_view)>& echo) {
  while (!line.empty() && isContinuationByte(line.back())) {
    line.pop_back();
  }
  if (!line.empty()) {
    line.pop_back();
  }
  echo("\b \b");
}

}  // namespace

LineEdit editLine(ByteSource& input, std::string& line,
                  const std::function<void(std::string_view)>& echo) {
  line.clear();
  for (;;) {
    int byte = input.peek(ByteSource::kForever);
    if (byte == ByteSource::kEnd) {
      return LineEdit::end;
    }
    if (byte == kEscape) {
      decodeKey(input);  // arrows and function keys do not edit numbers
      continue;
    }
    input.next();
    if (byte == '\n' || byte == '\r') {
      echo("\n");
      return LineEdit::ok;
    }
    if (byte == kCtrlD) {
      if (line.empty()) {
        return LineEdit::cancel;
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
