#include "handle_byte_source.h"

#include <chrono>

#include "system_error_text.h"

namespace {

bool isMissing(HANDLE handle) {
  return handle == nullptr || handle == INVALID_HANDLE_VALUE;
}

}  // namespace

HandleByteSource::HandleByteSource(HANDLE handle)
    : handle_(handle), isPipe_(!isMissing(handle) && ::GetFileType(handle) == FILE_TYPE_PIPE) {}

std::size_t HandleByteSource::readMore(std::span<unsigned char> room) {
  if (isMissing(handle_)) {
    return 0;  // a closed standard input is an empty one
  }
  for (;;) {
    DWORD count = 0;
    if (::ReadFile(handle_, room.data(), static_cast<DWORD>(room.size()), &count, nullptr) != 0) {
      return count;  // 0: the end of a file
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF || error == ERROR_INVALID_HANDLE) {
      return 0;  // the writer closed the pipe, or there is no input at all
    }
    if (error != ERROR_NO_DATA) {
      throw standardInputError(systemErrorText(error));
    }
    // A pipe left non-blocking (PIPE_NOWAIT) by another program, empty for
    // now: wait for its writer, as the POSIX source waits after EAGAIN.
    static_cast<void>(waitForBytes(kWaitForever));
  }
}

bool HandleByteSource::waitForBytes(InputWait wait) {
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
