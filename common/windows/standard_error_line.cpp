/*
 * Assembles the line in a fixed stack buffer, then tries the handle as a console and falls back to
 * plain bytes when that does not work.
 */
#include "standard_error_line.h"

#include <algorithm>
#include <array>

void writeErrorLine(HANDLE handle, std::string_view programName, std::string_view reason) {
  std::array<char, 2048> line{};
  std::size_t size = 0;
  for (const std::string_view part : {programName, std::string_view(": "), reason}) {
    // The - 1 keeps one byte free for the line feed, so the three parts together take at most 2047
    // bytes.
    const std::size_t taken = std::min(part.size(), line.size() - 1 - size);
    std::copy_n(part.begin(), taken, line.begin() + static_cast<std::ptrdiff_t>(size));
    size += taken;
  }
  line[size++] = '\n';
  DWORD done = 0;
  DWORD mode = 0;
  if (::GetConsoleMode(handle, &mode) != 0) {
    // UTF-16 never needs more units than the UTF-8 has bytes, so an equally long array is enough.
    std::array<wchar_t, line.size()> wide{};
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(size),
                                             wide.data(), static_cast<int>(wide.size()));
    if (length > 0 &&
        ::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(length), &done, nullptr) != 0) {
      return;
    }
  }
  static_cast<void>(::WriteFile(handle, line.data(), static_cast<DWORD>(size), &done, nullptr));
}

void writeToStandardErrorHandle(const char* programName, const std::string& reason) {
  writeErrorLine(::GetStdHandle(STD_ERROR_HANDLE), programName, reason);
}
