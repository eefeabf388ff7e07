#include "system_error_text.h"

#include <windows.h>

#include <string>

namespace {

// Error codes whose POSIX counterpart every reader of the Linux build knows.
const char* posixWording(DWORD error) {
  switch (error) {
    // A pipe whose other end is gone: which of these comes back depends on
    // the kind of pipe and on the moment it closed (wine gives the last).
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
      return "Broken pipe";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "No space left on device";
    case ERROR_INVALID_HANDLE:
      return "Bad file descriptor";
    case ERROR_ACCESS_DENIED:
      return "Permission denied";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return "Cannot allocate memory";
    case ERROR_FILE_TOO_LARGE:
      return "File too large";
    default:
      return nullptr;
  }
}

}  // namespace

std::string systemErrorText(unsigned long error) {
  if (const char* wording = posixWording(error)) {
    return wording;
  }
  char* message = nullptr;
  const DWORD length = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&message), 0, nullptr);
  std::string text = length != 0 && message != nullptr ? std::string(message, length)
                                                       : "error " + std::to_string(error);
  ::LocalFree(message);
  // The system's messages end with a full stop and a line end; one line is
  // printed, without either.
  while (!text.empty() &&
         (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.')) {
    text.pop_back();
  }
  return text;
}
