#include "console_key_source.h"

#include <array>
#include <chrono>

#include "key_event_bytes.h"
#include "system_error_text.h"

void ConsoleKeySource::readEvents() {
  std::array<INPUT_RECORD, 32> events{};
  DWORD count = 0;
  if (::ReadConsoleInputW(console_, events.data(), static_cast<DWORD>(events.size()), &count) ==
      0) {
    throw InputError("cannot read standard input: " + systemErrorText(::GetLastError()));
  }
  if (taken_ == pending_.size()) {
    pending_.clear();
    taken_ = 0;
  }
  for (DWORD i = 0; i < count; ++i) {
    if (events[i].EventType == KEY_EVENT) {
      appendKeyBytes(events[i].Event.KeyEvent, pending_);
    }
  }
}

int ConsoleKeySource::peek(InputWait wait) {
  using Clock = std::chrono::steady_clock;
  const bool forever = wait == kWaitForever;
  const Clock::time_point deadline = forever ? Clock::time_point::max() : Clock::now() + wait;
  while (taken_ == pending_.size()) {
    DWORD milliseconds = INFINITE;
    if (!forever) {
      const auto left = std::chrono::ceil<InputWait>(deadline - Clock::now());
      milliseconds = left.count() > 0 ? static_cast<DWORD>(left.count()) : 0;
    }
    // The handle is signalled while events (of any kind) wait in the
    // console; mouse, focus and size events are read and dropped.
    const DWORD waited = ::WaitForSingleObject(console_, milliseconds);
    if (waited == WAIT_TIMEOUT) {
      return kTimeout;
    }
    if (waited == WAIT_FAILED) {
      throw InputError("cannot read standard input: " + systemErrorText(::GetLastError()));
    }
    readEvents();
  }
  return static_cast<unsigned char>(pending_[taken_]);
}

int ConsoleKeySource::next() {
  const int byte = peek(kWaitForever);
  ++taken_;
  return byte;
}
