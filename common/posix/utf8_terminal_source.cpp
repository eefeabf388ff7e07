#include "utf8_terminal_source.h"

#include <algorithm>
#include <chrono>

namespace {

// The output of one byte fed in may be two bytes.
constexpr std::size_t kMostPerByte = 2;

}  // namespace

void Utf8TerminalSource::feed(int byte) {
  ready_ =
      byte == kEndOfInput ? decoder_.finish() : decoder_.feed(static_cast<unsigned char>(byte));
}

bool Utf8TerminalSource::feedArrived() {
  const std::string_view bytes = terminal_.arrived();
  std::size_t used = 0;
  while (ready_.size == 0 && used < bytes.size()) {
    feed(static_cast<unsigned char>(bytes[used++]));
  }
  terminal_.consume(used);
  return ready_.size != 0;
}

std::size_t Utf8TerminalSource::takeReady(std::span<unsigned char> room) {
  const std::size_t size = ready_.size;
  std::copy_n(ready_.bytes.begin(), size, room.begin());
  ready_.size = 0;
  return size;
}

std::size_t Utf8TerminalSource::copyAscii(std::span<unsigned char> room) {
  if (decoder_.inCharacter() || ready_.size != 0) {
    return 0;
  }
  const std::string_view bytes = terminal_.arrived();
  const std::size_t most = std::min(room.size(), bytes.size());
  std::size_t count = 0;
  while (count < most && static_cast<unsigned char>(bytes[count]) < 0x80) {
    ++count;
  }
  std::copy_n(bytes.begin(), count, room.begin());
  terminal_.consume(count);
  return count;
}

std::size_t Utf8TerminalSource::readMore(std::span<unsigned char> room) {
  if (failure_) {
    std::rethrow_exception(failure_);
  }
  std::size_t produced = takeReady(room);
  // A pasted block is converted in one go, its ASCII copied as it is; only
  // a character that has not all arrived makes the read wait for the
  // terminal.
  while (room.size() - produced >= kMostPerByte) {
    if (const std::size_t ascii = copyAscii(room.subspan(produced)); ascii != 0) {
      produced += ascii;
      continue;
    }
    if (feedArrived()) {
      produced += takeReady(room.subspan(produced));
      continue;
    }
    if (produced > 0) {
      break;
    }
    const int byte = terminal_.next();  // blocks
    feed(byte);
    produced += takeReady(room.subspan(produced));
    if (byte == kEndOfInput) {
      break;
    }
  }
  return produced;
}

bool Utf8TerminalSource::waitForBytes(InputWait wait) {
  using Clock = std::chrono::steady_clock;
  // A day is as good as forever, and keeps the deadline from overflowing.
  constexpr InputWait kLongestWait = std::chrono::hours(24);
  const Clock::time_point deadline = Clock::now() + std::min(wait, kLongestWait);
  try {
    for (;;) {
      if (ready_.size != 0 || feedArrived()) {
        return true;
      }
      const InputWait left =
          std::max(std::chrono::ceil<InputWait>(deadline - Clock::now()), InputWait::zero());
      const int byte = terminal_.peek(left);
      if (byte == ByteSource::kTimeout) {
        return false;
      }
      if (byte == kEndOfInput) {
        return true;  // readMore hands over the end
      }
      if (terminal_.arrived().empty()) {
        // A source that hands bytes out one at a time only.
        feed(terminal_.next());
      }
    }
  } catch (const InputError&) {
    failure_ = std::current_exception();
    return true;
  }
}
