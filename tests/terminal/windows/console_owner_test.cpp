// The programs as a shell runs them: a child sharing a console that this
// test owns. Each test sets the console to a known input mode and code pages
// (437 in, 850 out, as a Western European cmd has them), starts tarnel.exe
// or lirrow.exe or the crash child on it, types keys into the console
// (WriteConsoleInputW) or gives the child its input from a file, and
// checks, once the child has ended, that the console's input mode and both
// code pages are exactly what they were, whichever way it ended. The
// test program needs a console of its own: console_owner.py runs it at a
// pseudo-terminal, where wine gives it one.
//
//   console_owner_test.exe [gtest options] TARNEL_EXE LIRROW_EXE CRASH_CHILD_EXE REPORT
//
// GoogleTest's report goes to the file REPORT, not to the console the tests
// read.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

std::wstring tarnelPath;
std::wstring lirrowPath;
std::wstring crashChildPath;

constexpr DWORD kStatusControlC = 0xC000013AUL;
constexpr DWORD kStatusAccessViolation = 0xC0000005UL;
constexpr DWORD kAbortStatus = 3;
constexpr auto kPatience = std::chrono::seconds(20);

std::wstring widened(const std::string& text) {
  return {text.begin(), text.end()};
}

struct ConsoleState {
  DWORD inputMode = 0;
  UINT inputCodePage = 0;
  UINT outputCodePage = 0;
  bool operator==(const ConsoleState&) const = default;
};

void PrintTo(const ConsoleState& state, std::ostream* out) {
  *out << "mode 0x" << std::hex << state.inputMode << std::dec << ", code pages "
       << state.inputCodePage << " in, " << state.outputCodePage << " out";
}

HANDLE openConsole(const wchar_t* name) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &inherit, OPEN_EXISTING, 0, nullptr);
}

// Swallows the Ctrl-C the tests send to the whole console, so that only the
// child ends on it. (A handler, unlike SetConsoleCtrlHandler(nullptr, TRUE),
// is not inherited by the child.)
BOOL WINAPI keepRunning(DWORD /*event*/) {
  return TRUE;
}

class ConsoleOwner : public ::testing::Test {
 protected:
  void SetUp() override {
    input_ = openConsole(L"CONIN$");
    screen_ = openConsole(L"CONOUT$");
    ASSERT_NE(input_, INVALID_HANDLE_VALUE) << "no console: run through console_owner.py";
    ASSERT_NE(screen_, INVALID_HANDLE_VALUE);
    // Line input with echo, as cmd leaves it, and code pages other than the
    // programs' 1250.
    ASSERT_NE(::SetConsoleMode(input_, ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT |
                                           ENABLE_ECHO_INPUT | ENABLE_INSERT_MODE |
                                           ENABLE_QUICK_EDIT_MODE | ENABLE_EXTENDED_FLAGS),
              0);
    ASSERT_NE(::SetConsoleCP(437), 0);
    ASSERT_NE(::SetConsoleOutputCP(850), 0);
    ASSERT_NE(::FlushConsoleInputBuffer(input_), 0);
    before_ = state();
    clearWindow();
  }
  void TearDown() override {
    if (child_.hProcess != nullptr) {
      ::TerminateProcess(child_.hProcess, 99);
      ::CloseHandle(child_.hProcess);
      ::CloseHandle(child_.hThread);
    }
    ::CloseHandle(input_);
    ::CloseHandle(screen_);
  }

  [[nodiscard]] ConsoleState state() const {
    ConsoleState now;
    static_cast<void>(::GetConsoleMode(input_, &now.inputMode));
    now.inputCodePage = ::GetConsoleCP();
    now.outputCodePage = ::GetConsoleOutputCP();
    return now;
  }

  void clearWindow() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ASSERT_NE(::GetConsoleScreenBufferInfo(screen_, &info), 0);
    DWORD done = 0;
    const COORD home{0, 0};
    ::FillConsoleOutputCharacterW(screen_, L' ', static_cast<DWORD>(info.dwSize.X) * info.dwSize.Y,
                                  home, &done);
    ::SetConsoleCursorPosition(screen_, home);
  }

  // The window's rows, top to bottom, as text.
  [[nodiscard]] std::vector<std::string> windowRows() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    std::vector<std::string> rows;
    if (::GetConsoleScreenBufferInfo(screen_, &info) == 0) {
      return rows;
    }
    const SHORT width = info.dwSize.X;
    for (SHORT row = info.srWindow.Top; row <= info.srWindow.Bottom; ++row) {
      std::wstring cells(static_cast<std::size_t>(width), L' ');
      DWORD read = 0;
      ::ReadConsoleOutputCharacterW(screen_, cells.data(), static_cast<DWORD>(width), COORD{0, row},
                                    &read);
      std::string text;
      for (const wchar_t cell : cells) {
        text += cell < 128 ? static_cast<char>(cell) : '?';
      }
      rows.push_back(text);
    }
    return rows;
  }

  [[nodiscard]] bool windowShowsWide(const std::wstring& text) const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (::GetConsoleScreenBufferInfo(screen_, &info) == 0) {
      return false;
    }
    const auto width = static_cast<DWORD>(info.dwSize.X);
    for (SHORT row = info.srWindow.Top; row <= info.srWindow.Bottom; ++row) {
      std::wstring cells(width, L' ');
      DWORD read = 0;
      ::ReadConsoleOutputCharacterW(screen_, cells.data(), width, COORD{0, row}, &read);
      if (cells.find(text) != std::wstring::npos) {
        return true;
      }
    }
    return false;
  }

  [[nodiscard]] bool windowShows(const std::string& text) const {
    return std::ranges::any_of(windowRows(), [&text](const std::string& row) {
      return row.find(text) != std::string::npos;
    });
  }

  // Waits until the window shows text; false when it never does.
  bool waitForText(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
      if (windowShows(text)) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  void start(const std::wstring& program, const std::wstring& arguments, HANDLE output,
             DWORD flags = 0, HANDLE input = nullptr) {
    std::wstring command = L"\"" + program + L"\"" + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input == nullptr ? input_ : input;
    startup.hStdOutput = output;
    startup.hStdError = screen_;
    ASSERT_NE(::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, flags, nullptr,
                               nullptr, &startup, &child_),
              0)
        << "cannot start the program";
  }
  void startTarnel(HANDLE output = nullptr, DWORD flags = 0) {
    start(tarnelPath, L"", output == nullptr ? screen_ : output, flags);
  }

  // The child's exit status once it has ended; 0x7fffffff when it does not.
  DWORD waitForEnd() {
    if (::WaitForSingleObject(child_.hProcess, 20000) != WAIT_OBJECT_0) {
      return 0x7fffffff;
    }
    DWORD status = 0;
    ::GetExitCodeProcess(child_.hProcess, &status);
    ::CloseHandle(child_.hProcess);
    ::CloseHandle(child_.hThread);
    child_ = {};
    return status;
  }

  void typeKey(WORD virtualKey, wchar_t character, DWORD controlState = 0) {
    INPUT_RECORD press[2]{};
    for (int i = 0; i < 2; ++i) {
      press[i].EventType = KEY_EVENT;
      KEY_EVENT_RECORD& key = press[i].Event.KeyEvent;
      key.bKeyDown = i == 0 ? TRUE : FALSE;
      key.wRepeatCount = 1;
      key.wVirtualKeyCode = virtualKey;
      key.uChar.UnicodeChar = character;
      key.dwControlKeyState = controlState;
    }
    DWORD written = 0;
    ASSERT_NE(::WriteConsoleInputW(input_, press, 2, &written), 0);
  }
  void typeCharacter(char character) {
    const SHORT scan = ::VkKeyScanW(static_cast<wchar_t>(character));
    typeKey(static_cast<WORD>(scan & 0xff), static_cast<wchar_t>(character));
  }

  HANDLE input_ = INVALID_HANDLE_VALUE;
  HANDLE screen_ = INVALID_HANDLE_VALUE;
  PROCESS_INFORMATION child_{};
  ConsoleState before_;
};

constexpr char kMenuEnd[] = "X - Wyjdz z programu";

TEST_F(ConsoleOwner, ExitKeyLeavesTheConsoleAsItWas) {
  startTarnel();
  ASSERT_TRUE(waitForText(kMenuEnd));
  typeCharacter('q');
  EXPECT_EQ(waitForEnd(), 0U);
  EXPECT_EQ(state(), before_);
}

TEST_F(ConsoleOwner, EscLeavesTheConsoleAsItWas) {
  startTarnel();
  ASSERT_TRUE(waitForText(kMenuEnd));
  typeKey(VK_ESCAPE, L'\x1b');
  EXPECT_EQ(waitForEnd(), 0U);
  EXPECT_EQ(state(), before_);
}

TEST_F(ConsoleOwner, CtrlCLeavesTheConsoleAsItWas) {
  startTarnel();
  ASSERT_TRUE(waitForText(kMenuEnd));
  typeCharacter('1');  // in the middle of a dialog
  ASSERT_TRUE(waitForText("Podaj dlugosc wektora : "));
  ASSERT_NE(::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0), 0);
  EXPECT_EQ(waitForEnd(), kStatusControlC);
  EXPECT_EQ(state(), before_);
}

TEST_F(ConsoleOwner, CtrlBreakLeavesTheConsoleAsItWas) {
  startTarnel(nullptr, CREATE_NEW_PROCESS_GROUP);
  ASSERT_TRUE(waitForText(kMenuEnd));
  if (::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, child_.dwProcessId) == 0) {
    // wine 8 refuses Ctrl-Break events (ERROR_INVALID_HANDLE) to any group;
    // the handler takes Ctrl-Break the way it takes Ctrl-C, tested above.
    GTEST_SKIP() << "this console sends no Ctrl-Break (error " << ::GetLastError() << ")";
  }
  EXPECT_EQ(waitForEnd(), kStatusControlC);
  EXPECT_EQ(state(), before_);
}

TEST_F(ConsoleOwner, FailedWriteLeavesTheConsoleAsItWas) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  ASSERT_NE(::CreatePipe(&read, &write, &inherit, 0), 0);
  ::CloseHandle(read);  // no reader: the first screen cannot be written
  startTarnel(write);
  ::CloseHandle(write);
  EXPECT_EQ(waitForEnd(), 1U);
  EXPECT_EQ(state(), before_);
}

// Script mode at a console, as `tarnel < examples\demo.keys` in cmd: the
// input is a file, the screens go to the console in code page 1250, and
// both code pages come back at the end.
struct ScriptRun {
  const char* name;
  const std::wstring* program;
  const char* keys;
  const char* lastText;  // what the window shows at the end
};

void PrintTo(const ScriptRun& run, std::ostream* out) {
  *out << run.name;
}

class ConsoleOwnerScriptMode : public ConsoleOwner,
                               public ::testing::WithParamInterface<ScriptRun> {};

TEST_P(ConsoleOwnerScriptMode, InputFromAFileLeavesTheConsoleAsItWas) {
  const std::filesystem::path keys =
      std::filesystem::temp_directory_path() /
      ("console_owner_keys_" + std::to_string(::GetCurrentProcessId()) + ".txt");
  {
    std::ofstream file(keys, std::ios::binary);
    file << GetParam().keys;
  }
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE input = ::CreateFileW(keys.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                               &inherit, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(input, INVALID_HANDLE_VALUE);
  start(*GetParam().program, L"", screen_, 0, input);
  ::CloseHandle(input);
  EXPECT_EQ(waitForEnd(), 0U);
  std::filesystem::remove(keys);
  EXPECT_EQ(state(), before_);
  EXPECT_TRUE(waitForText(GetParam().lastText)) << "the input was not played through:\n"
                                                << ::testing::PrintToString(windowRows());
}

INSTANTIATE_TEST_SUITE_P(
    BothPrograms, ConsoleOwnerScriptMode,
    ::testing::Values(ScriptRun{"tarnel", &tarnelPath, "13\n\nw\nq", "EXIT"},
                      ScriptRun{"lirrow", &lirrowPath, "\n\n\n", "porzadek - koniec"}),
    [](const ::testing::TestParamInfo<ScriptRun>& run) { return std::string(run.param.name); });

// The control handler ends the process without running detach code: the
// crash child holds a lock that a DLL's detach code needs, as a thread in
// the middle of an allocation holds the heap's when the Ctrl-C comes, and
// must still end at once on Ctrl-C, the console restored.
TEST_F(ConsoleOwner, CtrlCEndsWithoutRunningDetachCode) {
  start(crashChildPath, L" locked", screen_);
  ASSERT_TRUE(waitForText("lock held, waiting for Ctrl-C"));
  ASSERT_NE(::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0), 0);
  EXPECT_EQ(waitForEnd(), kStatusControlC);
  EXPECT_EQ(state(), before_);
}

// Ctrl-C at any moment of heavy allocation and output: vectors made at
// random by the hundred thousand, then listed, with the Ctrl-C at a
// different moment each round, from the dialog's last key to well into the
// listing. Each round ends promptly, with Ctrl-C's status and the console
// as it was.
TEST_F(ConsoleOwner, CtrlCDuringHeavyAllocationEndsPromptly) {
  for (const int wait : {0, 40, 170, 390, 650, 980, 1400}) {
    SCOPED_TRACE("Ctrl-C after " + std::to_string(wait) + " ms");
    clearWindow();
    startTarnel();
    ASSERT_TRUE(waitForText(kMenuEnd));
    typeCharacter('l');
    for (const char key : std::string("200000\r0\r60\r")) {
      if (key == '\r') {
        typeKey(VK_RETURN, L'\r');
      } else {
        typeCharacter(key);
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    ASSERT_NE(::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0), 0);
    EXPECT_EQ(waitForEnd(), kStatusControlC);
    EXPECT_EQ(state(), before_);
    ASSERT_NE(::FlushConsoleInputBuffer(input_), 0);
  }
}

struct Crash {
  const char* how;
  DWORD status;
  const char* line = nullptr;  // what the crash's own handler writes, if checked
};

void PrintTo(const Crash& crash, std::ostream* out) {
  *out << crash.how;
}

class ConsoleOwnerAfterCrash : public ConsoleOwner, public ::testing::WithParamInterface<Crash> {};

TEST_P(ConsoleOwnerAfterCrash, LeavesTheConsoleAsItWas) {
  start(crashChildPath, widened(std::string(" ") + GetParam().how), screen_);
  EXPECT_EQ(waitForEnd(), GetParam().status);
  EXPECT_EQ(state(), before_);
  if (GetParam().line != nullptr) {
    EXPECT_TRUE(windowShows(GetParam().line)) << GetParam().line;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryCrash, ConsoleOwnerAfterCrash,
                         ::testing::Values(Crash{"abort", kAbortStatus},
                                           Crash{"terminate", kAbortStatus,
                                                 "terminate called without an active exception"},
                                           Crash{"fault", kStatusAccessViolation}),
                         [](const ::testing::TestParamInfo<Crash>& crash) {
                           return std::string(crash.param.how);
                         });

// A system message in another language than the console's code page (850
// here, which has neither ż nor Д) shows right: the line goes to the
// console as UTF-16, after the session has put the code page back.
TEST_F(ConsoleOwner, ErrorLineShowsRightWhateverTheCodePage) {
  start(crashChildPath, L" message", screen_);
  EXPECT_EQ(waitForEnd(), 1U);
  EXPECT_EQ(state(), before_);
  EXPECT_TRUE(
      windowShowsWide(L"crash_child: cannot write to standard output: Na dysku nie ma "
                      L"ju\u017c miejsca \u0414"));
}

TEST_F(ConsoleOwner, HeadingLandsOnTheWindowsTopRowAfterAClear) {
  // Earlier output fills the window and scrolls into the buffer above it
  // (where the console keeps more lines than it shows), so that the cursor
  // is far from home.
  CONSOLE_SCREEN_BUFFER_INFO info{};
  ASSERT_NE(::GetConsoleScreenBufferInfo(screen_, &info), 0);
  const bool scrollback = ::SetConsoleScreenBufferSize(screen_, COORD{info.dwSize.X, 300}) != 0;
  DWORD done = 0;
  for (int line = 0; line < 120; ++line) {
    const std::string text = "earlier output " + std::to_string(line) + "\r\n";
    ::WriteConsoleA(screen_, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
  }
  startTarnel();
  ASSERT_TRUE(waitForText(kMenuEnd));
  typeCharacter('a');
  ASSERT_TRUE(waitForText("] Suma wektor"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const std::vector<std::string> rows = windowRows();
  ASSERT_FALSE(rows.empty());
  std::string shown;
  for (const std::string& row : rows) {
    shown += row + "|\n";
  }
  EXPECT_NE(rows.front().find("] Suma wektor"), std::string::npos) << "the window:\n" << shown;
  ASSERT_NE(::GetConsoleScreenBufferInfo(screen_, &info), 0);
  if (scrollback && info.srWindow.Top > 0) {
    std::wstring above(20, L' ');
    ::ReadConsoleOutputCharacterW(screen_, above.data(), 20,
                                  COORD{0, static_cast<SHORT>(info.srWindow.Top - 1)}, &done);
    EXPECT_EQ(above.substr(0, 14), L"earlier output") << "the scrollback was cleared";
  } else {
    static_cast<void>(
        std::printf("(this console keeps no lines above its window: scrollback not checked)\n"));
  }
  typeKey(VK_ESCAPE, L'\x1b');
  typeCharacter('q');
  typeKey(VK_ESCAPE, L'\x1b');
  EXPECT_EQ(waitForEnd(), 0U);
}

TEST_F(ConsoleOwner, TypedDigitsStayOnTheConsoleWhenOutputIsAFile) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() /
      ("console_owner_" + std::to_string(::GetCurrentProcessId()) + ".txt");
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE output = ::CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(output, INVALID_HANDLE_VALUE);
  startTarnel(output);
  ::CloseHandle(output);
  typeCharacter('1');
  typeCharacter('7');
  EXPECT_TRUE(waitForText("7")) << "the typed digit is not on the console";
  typeKey(VK_RETURN, L'\r');
  typeCharacter('x');
  typeCharacter('q');
  EXPECT_EQ(waitForEnd(), 0U);
  std::ifstream written(file, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(written), {}};
  written.close();
  std::filesystem::remove(file);
  const std::string prompt = "Podaj dlugosc wektora : ";
  const std::size_t at = text.find(prompt);
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_NE(text.compare(at + prompt.size(), 1, "7"), 0) << "the typed digit went into the file";
  EXPECT_NE(text.find("[16]"), std::string::npos) << "no vector of length 7: " << text;
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc != 5) {
    static_cast<void>(std::fprintf(
        stderr, "usage: console_owner_test TARNEL_EXE LIRROW_EXE CRASH_CHILD_EXE REPORT\n"));
    return 2;
  }
  if (std::freopen(argv[4], "w", stdout) == nullptr) {
    return 2;
  }
  tarnelPath = widened(argv[1]);
  lirrowPath = widened(argv[2]);
  crashChildPath = widened(argv[3]);
  // A crash of a child is expected: no debugger, no error box.
  ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  if (::SetConsoleCtrlHandler(keepRunning, TRUE) == 0) {
    return 2;
  }
  return RUN_ALL_TESTS();
}
