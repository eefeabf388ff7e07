#include "handle_byte_source.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "system_error_text.h"

namespace {

bool isMissing(HANDLE handle) {
  return handle == nullptr || handle == INVALID_HANDLE_VALUE;
}

}  // namespace

HandleByteSource::HandleByteSource(HANDLE handle)
    : handle_(handle), isPipe_(!isMissing(handle) && ::GetFileType(handle) == FILE_TYPE_PIPE) {}

bool HandleByteSource::fill() {
  if (ended_) {
    return false;
  }
  if (isMissing(handle_)) {
    ended_ = true;  // a closed standard input is an empty one
    return false;
  }
  for (;;) {
    DWORD count = 0;
    if (::ReadFile(handle_, buffer_.data(), static_cast<DWORD>(buffer_.size()), &count, nullptr) !=
        0) {
      if (count == 0) {
        ended_ = true;
        return false;
      }
      begin_ = 0;
      end_ = count;
      return true;
    }
    const DWORD error = ::GetLastError();
    ended_ = true;
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF || error == ERROR_INVALID_HANDLE) {
      return false;  // the writer closed the pipe, or there is no input at all
    }
    throw InputError("cannot read standard input: " + systemErrorText(error));
  }
}

bool HandleByteSource::readyWithin(InputWait wait) {
  if (!isPipe_) {
    return true;
  }
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline =
      wait == kWaitForever ? Clock::time_point::max() : Clock::now() + wait;
  for (;;) {
    DWORD available = 0;
    if (::PeekNamedPipe(handle_, nullptr, 0, nullptr, &available, nullptr) == 0 || available > 0) {
      return true;  // a byte, or an ended pipe whose end the read then finds
    }
    if (Clock::now() >= deadline) {
      return false;
    }
    // Anonymous pipes cannot be waited on; a millisecond's sleep keeps the
    // loop from spinning while a slow writer is still at work.
    ::Sleep(1);
  }
}

int HandleByteSource::peek(InputWait wait) {
  if (begin_ == end_) {
    if (ended_) {
      return kEndOfInput;
    }
    if (wait != kWaitForever && !readyWithin(wait)) {
      return kTimeout;
    }
    if (!fill()) {
      return kEndOfInput;
    }
  }
  return buffer_[begin_];
}

int HandleByteSource::next() {
  int byte = peek(kWaitForever);
  if (byte >= 0) {
    ++begin_;
  }
  return byte;
}

std::string_view HandleByteSource::arrived() {
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the bytes as chars
  return {reinterpret_cast<const char*>(buffer_.data() + begin_), end_ - begin_};
}

void HandleByteSource::consume(std::size_t count) {
  begin_ += std::min(count, end_ - begin_);
}
