// The line on standard error that ends a failed run carries its reason to a
// pipe or file as UTF-8, unchanged, on one line; it needs no memory of its
// own. (At a console it goes as UTF-16: the console-owner test reads it
// there.)
#include "standard_error_line.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <string>

namespace {

TEST(StandardErrorLine, ReachesAPipeAsUtf8InOneLine) {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  ASSERT_NE(::CreatePipe(&read, &write, nullptr, 0), 0);
  writeErrorLine(write, "tarnel", "cannot write to standard output: Na dysku nie ma ju\xc5\xbc");
  ::CloseHandle(write);
  std::array<char, 256> bytes{};
  DWORD count = 0;
  ASSERT_NE(::ReadFile(read, bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr), 0);
  ::CloseHandle(read);
  EXPECT_EQ(std::string(bytes.data(), count),
            "tarnel: cannot write to standard output: Na dysku nie ma ju\xc5\xbc\n");
}

TEST(StandardErrorLine, IsCutShortRatherThanAllocated) {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  ASSERT_NE(::CreatePipe(&read, &write, nullptr, 1 << 16), 0);
  writeErrorLine(write, "lirrow", std::string(5000, 'e'));
  ::CloseHandle(write);
  std::string bytes(8192, '\0');
  DWORD count = 0;
  ASSERT_NE(::ReadFile(read, bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr), 0);
  ::CloseHandle(read);
  bytes.resize(count);
  EXPECT_EQ(bytes.size(), 2048U);
  EXPECT_EQ(bytes.substr(0, 9), "lirrow: e");
  EXPECT_EQ(bytes.back(), '\n');
}

}  // namespace
