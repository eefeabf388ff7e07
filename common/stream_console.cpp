#include "stream_console.h"

#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "int_parser.h"
#include "key_decoder.h"
#include "line_editor.h"
#include "terminal_codes.h"
#include "uninitialized_array.h"

namespace {
// Screen text is written out once this much is held, whether or not input is
// waiting, so neither a long piped session nor a long listing piles up in
// memory.
constexpr std::size_t kMaxHeldBack = std::size_t{64} * 1024;
static_assert(kMaxHeldBack >= kMaxRoomRequest);
// Takes the input up to the end of the line that byte belongs to.
void skipToLineEnd(ByteSource& input, int byte) {
  while (byte != kEndOfInput && byte != '\n') {
    byte = input.next();
  }
}
}  // namespace

StreamConsole::StreamConsole(ByteSource& input, OutputSink& output, StreamConsoleMode mode)
    : input_(input),
      output_(output),
      mode_(mode),
      held_(makeUninitializedArray<char>(kMaxHeldBack)) {}

void StreamConsole::write(std::string_view text) {
  if (text.empty()) {
    return;
  }
  atLineStart_ = text.back() == '\n';
  if (text.size() > kMaxHeldBack - heldBytes_) {
    flush();
    if (text.size() >= kMaxHeldBack) {
      output_.put(text);  // whole, without a copy through the buffer
      return;
    }
  }
  std::memcpy(held_.get() + heldBytes_, text.data(), text.size());
  heldBytes_ += text.size();
}

std::span<char> StreamConsole::room(std::size_t bytes) {
  if (kMaxHeldBack - heldBytes_ < bytes) {
    flush();
  }
  return {held_.get() + heldBytes_, kMaxHeldBack - heldBytes_};
}

void StreamConsole::keep(std::size_t bytes) {
  if (bytes != 0) {
    heldBytes_ += bytes;
    atLineStart_ = held_[heldBytes_ - 1] == '\n';
  }
}

void StreamConsole::clearScreen() {
  if (mode_.clearCodes) {
    write(kClearScreenCodes);
    atLineStart_ = true;  // the cursor is home
  }
}

void StreamConsole::flush() {
  if (heldBytes_ == 0) {
    return;
  }
  // Emptied also when the write fails: a failed write must not be retried by
  // a later flush.
  const std::string_view text(held_.get(), heldBytes_);
  heldBytes_ = 0;
  output_.put(text);
}

void StreamConsole::flushBeforeWait() {
  // Input that is already there is read without waiting: the screen is then
  // written once the program really waits, or at the end. Nothing waits
  // here for its size: the buffer goes out whenever it is full.
  int waiting = input_.peek(kNoWait);
  if (afterCarriageReturn_ && waiting == '\n') {
    // The LF of a CR LF whose CR was a key: taken here, so that it cannot
    // stand for input that is there while the program would wait after it.
    input_.next();
    afterCarriageReturn_ = false;
    waiting = input_.peek(kNoWait);
  }
  if (waiting < 0) {
    flush();
  }
}

int StreamConsole::nextScriptByte() {
  int byte = input_.next();
  if (std::exchange(afterCarriageReturn_, false) && byte == '\n') {
    byte = input_.next();
  }
  return byte;
}

int StreamConsole::readKey() {
  flushBeforeWait();
  if (mode_.terminalInput) {
    return decodeKey(input_);
  }
  const int key = nextScriptByte();
  afterCarriageReturn_ = key == '\r';
  return key;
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
  try {
    return mode_.terminalInput ? editTerminalLine() : readScriptLine();
  } catch (const std::bad_alloc&) {
    line_.clear();  // the memory goes back before the failure is reported
    throw;
  }
}

LineRead StreamConsole::editTerminalLine() {
  std::string edited;
  const LineRead result = editLine(input_, edited, [this](std::string_view text) { echo(text); });
  if (result == LineRead::ok) {
    line_.add(edited);
  }
  return result;
}

LineRead StreamConsole::readScriptLine() {
  // Read byte by byte to the line end, keeping only what number reads use.
  // A CR before the LF stays on the line, where number reads take it as a
  // blank.
  int byte = nextScriptByte();
  if (byte == kEndOfInput) {
    return LineRead::end;
  }
  try {
    while (byte != kEndOfInput && byte != '\n') {
      line_.add(static_cast<char>(byte));
      byte = input_.next();
    }
  } catch (const std::bad_alloc&) {
    // The line cannot be held: none of it is read as numbers, and none of it
    // may be read as keys either.
    skipToLineEnd(input_, byte);
    throw;
  }
  return LineRead::ok;
}

NumberRead StreamConsole::readNumber(int& value) {
  ExtractionText::Read read = line_.take(value);
  if (read == ExtractionText::Read::nothing) {
    flushBeforeWait();
  }
  while (read == ExtractionText::Read::nothing) {
    if (readLine() != LineRead::ok) {
      return NumberRead::endOfInput;
    }
    read = line_.take(value);
  }
  // The rest of a line that holds no number is dropped, so the next read
  // starts afresh instead of failing on the same text again.
  return read == ExtractionText::Read::number ? NumberRead::ok : NumberRead::notANumber;
}
