#include "stream_console.h"

#include "int_parser.h"
#include "key_decoder.h"
#include "line_editor.h"
#include "terminal_codes.h"

namespace {
// Screen text is written out once this much is pending, whether or not input
// is waiting, so neither a long piped session nor a long listing piles up in
// memory.
constexpr std::size_t kMaxHeldBack = std::size_t{64} * 1024;
}  // namespace

void StreamConsole::write(std::string_view text) {
  pending_.append(text);
  if (!text.empty()) {
    atLineStart_ = text.back() == '\n';
  }
  if (pending_.size() >= kMaxHeldBack) {
    flush();
  }
}

void StreamConsole::clearScreen() {
  if (mode_.clearCodes) {
    write(kClearScreenCodes);
    atLineStart_ = true;  // the cursor is home
  }
}

void StreamConsole::flush() {
  if (pending_.empty()) {
    return;
  }
  // Emptied also when the write fails: a failed write must not be retried by
  // a later flush. clear() keeps the capacity for the next screens.
  try {
    output_.put(pending_);
  } catch (...) {
    pending_.clear();
    throw;
  }
  pending_.clear();
}

void StreamConsole::flushBeforeWait() {
  // Input that is already there is read without waiting: the screen is then
  // written once the program really waits, or at the end. Nothing waits
  // here for its size: write sends the text out once it reaches kMaxHeldBack.
  if (input_.peek(kNoWait) < 0) {
    flush();
  }
}

int StreamConsole::readKey() {
  flushBeforeWait();
  return mode_.terminalInput ? decodeKey(input_) : input_.next();
}

void StreamConsole::echo(std::string_view text) {
  if (mode_.echo != nullptr) {
    mode_.echo->put(text);
  } else {
    write(text);
    flush();
  }
}

LineRead StreamConsole::readLine() {
  line_.clear();
  linePosition_ = 0;
  if (mode_.terminalInput) {
    std::string edited;
    LineRead result = editLine(input_, edited, [this](std::string_view text) { echo(text); });
    if (result == LineRead::ok) {
      for (char c : edited) {
        line_.add(c);
      }
    }
    return result;
  }
  // Read byte by byte to the line end, keeping only what number reads use.
  int byte = input_.next();
  if (byte == kEndOfInput) {
    return LineRead::end;
  }
  while (byte != kEndOfInput && byte != '\n') {
    line_.add(static_cast<char>(byte));
    byte = input_.next();
  }
  return LineRead::ok;
}

NumberRead StreamConsole::readNumber(int& value) {
  linePosition_ = skipInputSpace(line_.text(), linePosition_);
  if (linePosition_ >= line_.text().size()) {
    flushBeforeWait();
  }
  while (linePosition_ >= line_.text().size()) {
    if (readLine() != LineRead::ok) {
      return NumberRead::endOfInput;
    }
    linePosition_ = skipInputSpace(line_.text(), 0);
  }
  if (!parseInt(line_.text(), linePosition_, value)) {
    // The rest of a line that holds no number is dropped, so the next read
    // starts afresh instead of failing on the same text again.
    line_.clear();
    linePosition_ = 0;
    return NumberRead::notANumber;
  }
  return NumberRead::ok;
}
