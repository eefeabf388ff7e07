// The words of an error line on Windows: the failures a console program
// meets read as the C library words them on Linux, whichever of Windows'
// codes for the failure comes back; any other code reads as the system's
// own message, on one line.
#include "system_error_text.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

struct ErrorCase {
  const char* name;
  DWORD code;
  const char* text;
};

class SystemErrorText : public testing::TestWithParam<ErrorCase> {};

TEST_P(SystemErrorText, ReadsAsOnLinux) {
  EXPECT_EQ(systemErrorText(GetParam().code), GetParam().text);
}

// Outside the instantiation's macro, so that the codes' own macros expand
// where clang-tidy sees them as the system header's.
const ErrorCase kCases[] = {
    {"BrokenPipe", ERROR_BROKEN_PIPE, "Broken pipe"},
    {"PipeBeingClosed", ERROR_NO_DATA, "Broken pipe"},
    {"PipeNotConnected", ERROR_PIPE_NOT_CONNECTED, "Broken pipe"},
    {"DiskFull", ERROR_DISK_FULL, "No space left on device"},
    {"HandleDiskFull", ERROR_HANDLE_DISK_FULL, "No space left on device"},
    {"InvalidHandle", ERROR_INVALID_HANDLE, "Bad file descriptor"},
    {"AccessDenied", ERROR_ACCESS_DENIED, "Permission denied"},
    {"NotEnoughMemory", ERROR_NOT_ENOUGH_MEMORY, "Cannot allocate memory"},
    {"OutOfMemory", ERROR_OUTOFMEMORY, "Cannot allocate memory"},
    {"FileTooLarge", ERROR_FILE_TOO_LARGE, "File too large"},
};

INSTANTIATE_TEST_SUITE_P(Codes, SystemErrorText, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ErrorCase>& info) {
                           return std::string(info.param.name);
                         });

// Any other code: the system's message without its full stop and line end.
TEST(SystemErrorTextOther, IsTheSystemsMessageOnOneLine) {
  const std::string text = systemErrorText(ERROR_FILE_NOT_FOUND);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
  EXPECT_NE(text.back(), '.') << text;
}

}  // namespace
