#include "handle_output_sink.h"

#include <algorithm>
#include <string>

#include "out_of_memory_reserve.h"
#include "system_error_text.h"

void HandleOutputSink::put(std::string_view text) {
  // Every command writes, so a reserve spent on a refused command is held
  // again before the next one; the refusal's own report runs after the
  // command's memory has gone back.
  refillOutOfMemoryReserve();
  // WriteFile takes a 32-bit count; a console also prefers modest pieces.
  constexpr std::size_t kLargestWrite = std::size_t{1} << 20;
  while (!text.empty()) {
    const auto size = static_cast<DWORD>(std::min(text.size(), kLargestWrite));
    DWORD written = 0;
    if (::WriteFile(handle_, text.data(), size, &written, nullptr) == 0 || written == 0) {
      const DWORD error = ::GetLastError();
      if (bestEffort_) {
        return;
      }
      throw OutputError("cannot write to standard output: " +
                        systemErrorText(error == ERROR_SUCCESS ? ERROR_DISK_FULL : error));
    }
    text.remove_prefix(written);
  }
}
