// Error texts on Windows: the codes a console program meets read as the C
// library words them on Linux; any other message comes from the system in
// UTF-16 and leaves as one line of UTF-8, whatever the system's language;
// the line on standard error carries it unchanged to a pipe.
#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <string>

#include "standard_error_line.h"
#include "system_error_text.h"

namespace {

struct CodeCase {
  DWORD code;
  const char* text;
};

class SystemErrorText : public ::testing::TestWithParam<CodeCase> {};

TEST_P(SystemErrorText, IsTheCLibrarysWording) {
  EXPECT_EQ(systemErrorText(GetParam().code), GetParam().text);
}

// Outside the macro below: clang-tidy cannot place winerror.h's lower-case
// L suffixes when they are expanded inside it.
const CodeCase kCodes[] = {
    {ERROR_BROKEN_PIPE, "Broken pipe"},
    {ERROR_NO_DATA, "Broken pipe"},
    {ERROR_DISK_FULL, "No space left on device"},
    {ERROR_HANDLE_DISK_FULL, "No space left on device"},
    {ERROR_INVALID_HANDLE, "Bad file descriptor"},
    {ERROR_ACCESS_DENIED, "Permission denied"},
    {ERROR_NOT_ENOUGH_MEMORY, "Cannot allocate memory"},
    {ERROR_OUTOFMEMORY, "Cannot allocate memory"},
    {ERROR_FILE_TOO_LARGE, "File too large"},
    // A code the system has no message for.
    {0x2fffffff, "error 805306367"},
};

INSTANTIATE_TEST_SUITE_P(Codes, SystemErrorText, ::testing::ValuesIn(kCodes));

TEST(SystemErrorText, OtherwiseIsTheSystemsMessageOnOneLine) {
  const std::string text = systemErrorText(ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
  EXPECT_NE(text.back(), '.') << text;
  EXPECT_EQ(text.rfind("error ", 0), std::string::npos) << "no message: " << text;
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
