#include "line_editor.h"

#include <array>
#include <cstring>
#include <new>

#include "key_codes.h"
#include "key_decoder.h"
#include "utf8_character.h"

namespace {

constexpr int kCtrlD = 0x04;
constexpr int kCtrlH = 0x08;
constexpr int kCtrlU = 0x15;
constexpr int kDelete = 0x7f;

bool isLineEnd(int byte) {
  return byte == '\n' || byte == '\r';
}

// The bytes a line keeps as typed.
bool isPrintable(int byte) {
  return byte >= 0x20 && byte != kDelete;
}

// The printable bytes at the start of text.
std::string_view printableRun(std::string_view text) {
  std::size_t length = 0;
  while (length < text.size() && isPrintable(static_cast<unsigned char>(text[length]))) {
    ++length;
  }
  return text.substr(0, length);
}

// Echo that is put on the screen in one piece: a paste is echoed with a
// write per burst of the bytes that have already arrived, not one per byte.
class EchoBurst {
 public:
  explicit EchoBurst(const std::function<void(std::string_view)>& echo) : echo_(echo) {}

  void add(std::string_view text) {
    if (text.size() > held_.size() - size_) {
      flush();
      if (text.size() > held_.size()) {
        echo_(text);
        return;
      }
    }
    std::memcpy(held_.data() + size_, text.data(), text.size());
    size_ += text.size();
  }
  void flush() {
    if (size_ != 0) {
      const std::string_view text(held_.data(), size_);
      size_ = 0;
      echo_(text);
    }
  }

 private:
  const std::function<void(std::string_view)>& echo_;
  std::array<char, 4096> held_{};
  std::size_t size_ = 0;
};

// Removes the last character (all bytes of a valid UTF-8 one, else one
// byte) and its cell on screen.
void eraseLast(std::string& line, EchoBurst& echo) {
  line.resize(line.size() - lastCharacterLength(line));
  echo.add("\b \b");
}

// The next byte; the echo collected so far goes out first when the byte has
// not arrived yet.
int nextByteToEdit(ByteSource& input, EchoBurst& echo) {
  int byte = input.peek(kNoWait);
  if (byte == ByteSource::kTimeout) {
    echo.flush();
    byte = input.peek(kWaitForever);
  }
  return byte;
}

LineRead edit(ByteSource& input, std::string& line, EchoBurst& echo) {
  for (;;) {
    int byte = nextByteToEdit(input, echo);
    if (byte == kEndOfInput) {
      return LineRead::end;
    }
    if (byte == kEscape) {
      echo.flush();      // the decoder may wait for the rest of the key
      decodeKey(input);  // arrows and function keys do not edit numbers
      continue;
    }
    if (isPrintable(byte)) {
      // A paste arrives many bytes at a time, and is taken so.
      std::string_view run = printableRun(input.arrived());
      if (!run.empty()) {
        line.append(run);
        echo.add(run);
        input.consume(run.size());
        continue;
      }
    }
    input.next();
    if (isLineEnd(byte)) {
      echo.add("\n");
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
    } else if (isPrintable(byte)) {
      const char c = static_cast<char>(byte);
      line.push_back(c);
      echo.add(std::string_view(&c, 1));
    }
  }
}

// Takes the rest of a line that could not be held, unechoed, and echoes its
// line end.
void skipRestOfLine(ByteSource& input, EchoBurst& echo) {
  for (int byte = input.next(); byte != kEndOfInput; byte = input.next()) {
    if (isLineEnd(byte)) {
      echo.add("\n");
      return;
    }
  }
}

}  // namespace

LineRead editLine(ByteSource& input, std::string& line,
                  const std::function<void(std::string_view)>& echo) {
  line.clear();
  EchoBurst burst(echo);
  try {
    const LineRead result = edit(input, line, burst);
    burst.flush();
    return result;
  } catch (const std::bad_alloc&) {
    line.clear();
    line.shrink_to_fit();  // the memory goes back before the rest is waited for
    burst.flush();
    skipRestOfLine(input, burst);
    burst.flush();
    throw;
  }
}
