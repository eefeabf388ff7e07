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

std::string oneLineOf(std::wstring_view message) {
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L' ' || message.back() == L'.')) {
    message.remove_suffix(1);
  }
  std::wstring line(message);
  for (wchar_t& character : line) {
    if (character == L'\r' || character == L'\n') {
      character = L' ';
    }
  }
  if (line.empty()) {
    return {};
  }
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  static_cast<void>(::WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()),
                                          text.data(), size, nullptr, nullptr));
  return text;
}

std::string systemErrorText(unsigned long error) {
  return systemErrorText(error, ::FormatMessageW);
}

std::string systemErrorText(unsigned long error, SystemMessageFormat format) {
  if (const char* wording = posixWording(error)) {
    return wording;
  }
  // In UTF-16: FormatMessageA would give the ANSI code page's bytes, which
  // neither the console's code page nor a pipe's reader need share.
  wchar_t* message = nullptr;
  const DWORD length = format(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  std::string text = length != 0 && message != nullptr ? oneLineOf({message, length}) : "";
  ::LocalFree(message);
  return text.empty() ? "error " + std::to_string(error) : text;
}
