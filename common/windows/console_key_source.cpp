#include "console_key_source.h"

#include <algorithm>
#include <chrono>
#include <new>

#include "key_event_bytes.h"
#include "system_error_text.h"

namespace {
// Events per read: 80 KiB of them at first, enough for any typing. A paste
// fills the batch; each full one doubles it, up to 1.25 MiB. Under wine,
// batches of 4,096 still made 4 MB pasted take three times as long as 2 MB,
// while batches of 65,536 take time in proportion up to 10 MB.
constexpr std::size_t kFirstBatchEvents = 4096;
constexpr std::size_t kLargestBatchEvents = 65536;
}  // namespace

std::size_t batchAfterRead(std::size_t batch, std::size_t count) {
  return count == batch && batch < kLargestBatchEvents ? batch * 2 : batch;
}

ConsoleKeySource::ConsoleKeySource(HANDLE console) : console_(console), batch_(kFirstBatchEvents) {}

void ConsoleKeySource::readEvents() {
  DWORD count = 0;
  if (::ReadConsoleInputW(console_, batch_.data(), static_cast<DWORD>(batch_.size()), &count) ==
      0) {
    throw standardInputError(systemErrorText(::GetLastError()));
  }
  if (taken_ == pending_.size()) {
    pending_.clear();
    taken_ = 0;
  }
  for (DWORD i = 0; i < count; ++i) {
    if (batch_[i].EventType == KEY_EVENT) {
      appendKeyBytes(batch_[i].Event.KeyEvent, pending_);
    }
  }
  if (const std::size_t next = batchAfterRead(batch_.size(), count); next != batch_.size()) {
    try {
      batch_.resize(next);
    } catch (const std::bad_alloc&) {  // NOLINT(bugprone-empty-catch)
      // The batch it has reads every event too, only more slowly.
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
      throw standardInputError(systemErrorText(::GetLastError()));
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

std::string_view ConsoleKeySource::arrived() {
  return std::string_view(pending_).substr(taken_);
}

void ConsoleKeySource::consume(std::size_t count) {
  taken_ += std::min(count, pending_.size() - taken_);
}
