#include "handle_output_sink.h"

#include <algorithm>

#include "out_of_memory_reserve.h"
#include "system_error_text.h"

void HandleOutputSink::put(std::string_view text) {
  // A reserve that could not be held again when its failure was handled
  // (memory still short then) is tried again at each write.
  refillOutOfMemoryReserve();
  // WriteFile takes a 32-bit count; a console also prefers modest pieces.
  constexpr std::size_t kLargestWrite = std::size_t{1} << 20;
  while (!text.empty()) {
    const auto size = static_cast<DWORD>(std::min(text.size(), kLargestWrite));
    DWORD written = 0;
    if (::WriteFile(handle_, text.data(), size, &written, nullptr) == 0) {
      const DWORD error = ::GetLastError();  // read at once: the failure's own code
      if (bestEffort_) {
        return;
      }
      throw standardOutputError(systemErrorText(error));
    }
    if (written == 0) {
      // A write that succeeds and moves nothing: a pipe left non-blocking
      // (PIPE_NOWAIT) by another program, full for now. Anonymous pipes
      // cannot be waited on, so wait a millisecond and try again, as the
      // POSIX sink waits for room after EAGAIN.
      ::Sleep(1);
      continue;
    }
    text.remove_prefix(written);
  }
}
