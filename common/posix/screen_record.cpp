#include "screen_record.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

std::atomic<ScreenRecordingSink*> currentSink{nullptr};
static_assert(std::atomic<ScreenRecordingSink*>::is_always_lock_free, "read from signal handlers");

// Writes all of text, giving up on an error: a redraw is best effort.
void writeAll(int fd, const char* text, std::size_t size) noexcept {
  while (size > 0) {
    ssize_t written = ::write(fd, text, size);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return;
    }
    text += written;
    size -= static_cast<std::size_t>(written);
  }
}

// Keeps the signal handler's view of the record in step with the code that
// changes it: nothing moves across these points.
void fence() {
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

}  // namespace

ScreenRecordingSink::ScreenRecordingSink(OutputSink& screen, int fd, std::string_view clearCodes)
    : screen_(screen), fd_(fd), clearCodes_(clearCodes), ring_(std::make_unique<char[]>(kLimit)) {
  currentSink.store(this);
}

ScreenRecordingSink::~ScreenRecordingSink() {
  ScreenRecordingSink* self = this;
  currentSink.compare_exchange_strong(self, nullptr);
}

void ScreenRecordingSink::put(std::string_view text) {
  // Marks the record as changing; on the way out (also when the write
  // throws) draws the screen if a resume came meanwhile.
  struct Busy {
    ScreenRecordingSink& sink;
    explicit Busy(ScreenRecordingSink& owner) : sink(owner) {
      sink.busy_ = 1;
      fence();
    }
    ~Busy() {
      for (;;) {
        fence();
        sink.busy_ = 0;
        fence();
        if (sink.redrawWanted_ == 0) {
          return;
        }
        sink.busy_ = 1;
        fence();
        sink.redrawWanted_ = 0;
        sink.redraw();
      }
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
  } busy(*this);
  screen_.put(text);
  record(text);
  fence();
}

void ScreenRecordingSink::record(std::string_view text) {
  // What comes before the last clear is no longer on the screen. A clear
  // split across two writes is not seen; replayed whole it still clears, so
  // that only makes the redraw longer.
  std::size_t clear = lastClear(text);
  if (clear != std::string_view::npos) {
    start_ = 0;
    size_ = 0;
    text.remove_prefix(clear + clearCodes_.size());
  }
  append(text);
}

std::size_t ScreenRecordingSink::lastClear(std::string_view text) const {
  // Looks for the clear's first byte, an Esc, which plain text rarely holds:
  // a pasted line echoed in bursts is then passed over at the speed of a
  // byte search.
  if (clearCodes_.empty() || text.size() < clearCodes_.size()) {
    return std::string_view::npos;
  }
  std::size_t at = text.size() - clearCodes_.size();
  for (;;) {
    at = text.rfind(clearCodes_.front(), at);
    if (at == std::string_view::npos || text.substr(at).starts_with(clearCodes_)) {
      return at;
    }
    if (at == 0) {
      return std::string_view::npos;
    }
    --at;
  }
}

void ScreenRecordingSink::append(std::string_view text) {
  if (text.size() >= kLimit) {
    text.remove_prefix(text.size() - kLimit);
    std::memcpy(ring_.get(), text.data(), kLimit);
    start_ = 0;
    size_ = kLimit;
    return;
  }
  std::size_t end = (start_ + size_) % kLimit;
  std::size_t first = std::min(text.size(), kLimit - end);
  std::memcpy(ring_.get() + end, text.data(), first);
  std::memcpy(ring_.get(), text.data() + first, text.size() - first);
  size_ += text.size();
  if (size_ > kLimit) {
    start_ = (start_ + size_ - kLimit) % kLimit;
    size_ = kLimit;
  }
}

void ScreenRecordingSink::redraw() const noexcept {
  int savedErrno = errno;
  writeAll(fd_, clearCodes_.data(), clearCodes_.size());
  std::size_t first = std::min(size_, kLimit - start_);
  writeAll(fd_, ring_.get() + start_, first);
  writeAll(fd_, ring_.get(), size_ - first);
  errno = savedErrno;
}

void ScreenRecordingSink::redrawCurrent() noexcept {
  ScreenRecordingSink* sink = currentSink.load();
  if (sink == nullptr) {
    return;
  }
  if (sink->busy_ != 0) {
    sink->redrawWanted_ = 1;
    return;
  }
  sink->redraw();
}
