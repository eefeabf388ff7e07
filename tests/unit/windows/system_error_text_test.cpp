// The words of an error line on Windows: the failures a console program
// meets read as the C library words them on Linux, whichever of Windows'
// codes for the failure comes back; any other code reads as the system's
// own message, taken in UTF-16 and given as one line of UTF-8, whatever the
// system's language.
#include "system_error_text.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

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
    {"NoMessage", 0x2fffffff, "error 805306367"},
};

INSTANTIATE_TEST_SUITE_P(Codes, SystemErrorText, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ErrorCase>& info) {
                           return std::string(info.param.name);
                         });

// Any other code: the system's message without its full stop and line end.
TEST(SystemErrorTextOther, IsTheSystemsMessageOnOneLine) {
  const std::string text = systemErrorText(ERROR_FILE_NOT_FOUND);
  ASSERT_FALSE(text.empty());
  // The system has a message for it in the user's language, so the code
  // alone would be a message lost.
  const std::string codeAlone = "error " + std::to_string(ERROR_FILE_NOT_FOUND);
  EXPECT_NE(text, codeAlone);
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
  EXPECT_NE(text.back(), '.') << text;
}

// FormatMessageW as a system that has its messages in one language only
// answers it: a request for any other fails. Each call is kept.
struct FormatCall {
  DWORD flags;
  DWORD error;
  DWORD language;
};
std::vector<FormatCall> formatCalls;

DWORD WINAPI oneLanguageFormat(DWORD flags, LPCVOID /*source*/, DWORD error, DWORD language,
                               LPWSTR buffer, DWORD /*size*/, va_list* /*arguments*/) {
  formatCalls.push_back({flags, error, language});
  if (language != 0) {
    ::SetLastError(ERROR_RESOURCE_LANG_NOT_FOUND);
    return 0;
  }
  static constexpr wchar_t kMessage[] = L"The system cannot find the file specified.\r\n";
  auto* copy = static_cast<wchar_t*>(::LocalAlloc(LMEM_FIXED, sizeof kMessage));
  std::copy(std::begin(kMessage), std::end(kMessage), copy);
  *reinterpret_cast<wchar_t**>(buffer) = copy;
  return static_cast<DWORD>(std::size(kMessage) - 1);
}

TEST(SystemErrorTextOther, AsksForTheMessageInTheLanguageTheSystemLooksFor) {
  formatCalls.clear();
  const std::string text = systemErrorText(ERROR_FILE_NOT_FOUND, oneLanguageFormat);
  EXPECT_EQ(text, "The system cannot find the file specified");
  ASSERT_EQ(formatCalls.size(), 1U);
  EXPECT_EQ(formatCalls[0].flags,
            static_cast<DWORD>(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                               FORMAT_MESSAGE_IGNORE_INSERTS));
  const DWORD asked = ERROR_FILE_NOT_FOUND;
  EXPECT_EQ(formatCalls[0].error, asked);
  EXPECT_EQ(formatCalls[0].language, 0U);
}

struct MessageCase {
  const wchar_t* message;
  const char* line;
};

class OneLineOf : public ::testing::TestWithParam<MessageCase> {};

TEST_P(OneLineOf, IsTheMessageInUtf8WithoutItsEnd) {
  EXPECT_EQ(oneLineOf(GetParam().message), GetParam().line);
}

// Messages as a Polish, a Russian and a German Windows word them: letters
// outside any one code page, taken whole.
INSTANTIATE_TEST_SUITE_P(
    Messages, OneLineOf,
    ::testing::Values(
        MessageCase{L"The system cannot find the file specified.\r\n",
                    "The system cannot find the file specified"},
        MessageCase{L"Na dysku nie ma ju\u017c miejsca.\r\n", "Na dysku nie ma ju\xc5\xbc miejsca"},
        MessageCase{L"\u041e\u0442\u043a\u0430\u0437\u0430\u043d\u043e \u0432 "
                    L"\u0434\u043e\u0441\u0442\u0443\u043f\u0435.\r\n",
                    "\xd0\x9e\xd1\x82\xd0\xba\xd0\xb0\xd0\xb7\xd0\xb0\xd0\xbd\xd0\xbe \xd0\xb2 "
                    "\xd0\xb4\xd0\xbe\xd1\x81\xd1\x82\xd1\x83\xd0\xbf\xd0\xb5"},
        MessageCase{L"Zugriff verweigert.\r\nDie Datei ist gesperrt.\r\n",
                    "Zugriff verweigert.  Die Datei ist gesperrt"},
        MessageCase{L"\r\n", ""}));

}  // namespace
