// Starts a built Windows program with its standard streams on pipes, as a
// shell pipeline or a file redirection would set them, and collects what it
// writes and how it ended.
#include "support/run_program.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace testsupport {
namespace {

// A handle closed when it goes out of scope.
class OwnedHandle {
 public:
  OwnedHandle() = default;
  explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() { reset(); }
  void reset(HANDLE handle = nullptr) {
    if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) {
      ::CloseHandle(handle_);
    }
    handle_ = handle;
  }
  [[nodiscard]] HANDLE get() const { return handle_; }

 private:
  HANDLE handle_ = nullptr;
};

// A pipe whose child end the program inherits and whose other end the test
// keeps to itself.
struct Pipe {
  OwnedHandle read;
  OwnedHandle write;
};

void makePipe(Pipe& pipe, bool childReads) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  if (::CreatePipe(&read, &write, &inherit, 0) == 0) {
    throw std::runtime_error("CreatePipe failed: " + std::to_string(::GetLastError()));
  }
  pipe.read.reset(read);
  pipe.write.reset(write);
  static_cast<void>(::SetHandleInformation(childReads ? write : read, HANDLE_FLAG_INHERIT, 0));
}

// Takes what the pipe holds now into text, without waiting for more; counts
// the bytes taken. ended is set once the pipe has ended (no writer is left).
std::size_t takeAvailable(HANDLE pipe, std::string& text, bool& ended) {
  if (pipe == nullptr || ended) {
    return 0;
  }
  DWORD available = 0;
  if (::PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) == 0) {
    ended = true;
    return 0;
  }
  std::array<char, 65536> buffer{};
  std::size_t taken = 0;
  while (available > 0) {
    DWORD count = 0;
    const DWORD wanted = std::min<DWORD>(available, static_cast<DWORD>(buffer.size()));
    if (::ReadFile(pipe, buffer.data(), wanted, &count, nullptr) == 0 || count == 0) {
      ended = true;
      break;
    }
    text.append(buffer.data(), count);
    taken += count;
    available -= count;
  }
  return taken;
}

void writeAll(HANDLE handle, const std::string& text) {
  std::size_t at = 0;
  DWORD count = 0;
  while (at < text.size() &&
         ::WriteFile(handle, text.data() + at, static_cast<DWORD>(text.size() - at), &count,
                     nullptr) != 0) {
    at += count;
  }
}

// How long an ending is waited for: a killed program's, a cancelled write's.
constexpr DWORD kEndingMilliseconds = 10000;

}  // namespace

ProcessResult runProgram(const std::string& program, const std::string& input,
                         const RunOptions& options) {
  Pipe in;
  Pipe out;
  Pipe err;
  OwnedHandle inputFile;
  std::filesystem::path inputPath;
  if (options.input == ProgramInput::pipe) {
    makePipe(in, /*childReads=*/true);
  } else if (options.input == ProgramInput::file) {
    inputPath = std::filesystem::temp_directory_path() /
                ("run_program_" + std::to_string(::GetCurrentProcessId()) + ".in");
    std::ofstream(inputPath, std::ios::binary) << input;
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    inputFile.reset(::CreateFileW(inputPath.c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  }
  if (options.output == ProgramOutput::pipe) {
    makePipe(out, /*childReads=*/false);
  }
  makePipe(err, /*childReads=*/false);

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = options.input == ProgramInput::pipe ? in.read.get() : inputFile.get();
  startup.hStdOutput = out.write.get();
  startup.hStdError = err.write.get();
  std::string commandLine = "\"" + program + "\"";
  PROCESS_INFORMATION process{};
  // wine now and then fails a process start with ERROR_INTERNAL_ERROR and
  // takes the same start a moment later; any other failure is final.
  for (int attempt = 1;; ++attempt) {
    if (::CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                         &startup, &process) != 0) {
      break;
    }
    const DWORD error = ::GetLastError();
    if (error != ERROR_INTERNAL_ERROR || attempt == 5) {
      throw std::runtime_error("cannot start " + program + ": error " + std::to_string(error));
    }
    ::Sleep(100);
  }
  OwnedHandle processHandle(process.hProcess);
  OwnedHandle threadHandle(process.hThread);
  // Only the program holds the child ends now, so each pipe ends with it.
  in.read.reset();
  out.write.reset();
  err.write.reset();

  ProcessResult result;
  // The feeder has a thread of its own: a write waits while the program does
  // not read. Made with CreateThread, so that a write still waiting when the
  // program has ended can be cancelled.
  // The pipe is closed once the input is written: the program reads its end.
  struct Feed {
    OwnedHandle* pipe;
    const std::string* input;
  } feed{&in.write, &input};
  OwnedHandle feeder;
  if (in.write.get() != nullptr) {
    feeder.reset(::CreateThread(
        nullptr, 0,
        [](void* data) -> DWORD {
          const auto* what = static_cast<const Feed*>(data);
          writeAll(what->pipe->get(), *what->input);
          what->pipe->reset();
          return 0;
        },
        &feed, 0, nullptr));
    if (feeder.get() == nullptr) {
      throw std::runtime_error("CreateThread failed: " + std::to_string(::GetLastError()));
    }
  }

  // The output is read until the program has ended, not until the pipes end:
  // another process may hold them open (under wine, a service the program's
  // start brought up). Then what the pipes still hold is taken, without
  // waiting for more. The pipes are looked at every few milliseconds while
  // they are empty.
  const auto deadline = std::chrono::steady_clock::now() + options.timeout;
  bool outputEnded = false;
  bool errorEnded = false;
  bool programEnded = false;
  for (;;) {
    const std::size_t taken = takeAvailable(out.read.get(), result.output, outputEnded) +
                              takeAvailable(err.read.get(), result.errorOutput, errorEnded);
    if (programEnded) {
      if (taken == 0 || std::chrono::steady_clock::now() > deadline) {
        break;
      }
      continue;
    }
    if (::WaitForSingleObject(processHandle.get(), taken > 0 ? 0 : 5) == WAIT_OBJECT_0) {
      programEnded = true;
    } else if (std::chrono::steady_clock::now() > deadline) {
      ::TerminateProcess(processHandle.get(), 1);
      ::WaitForSingleObject(processHandle.get(), kEndingMilliseconds);
      result.timedOut = true;
      programEnded = true;
    }
  }
  if (feeder.get() != nullptr) {
    // A write can only wait now on a pipe that another process holds.
    constexpr DWORD kPollMilliseconds = 10;
    for (DWORD waited = 0; waited < kEndingMilliseconds &&
                           ::WaitForSingleObject(feeder.get(), kPollMilliseconds) == WAIT_TIMEOUT;
         waited += kPollMilliseconds) {
      ::CancelSynchronousIo(feeder.get());
    }
    if (::WaitForSingleObject(feeder.get(), 0) == WAIT_TIMEOUT) {
      ::TerminateThread(feeder.get(), 1);  // feed lives on this stack: the thread must not go on
    }
  }
  in.write.reset();
  DWORD status = 0;
  if (!result.timedOut && ::GetExitCodeProcess(processHandle.get(), &status) != 0) {
    result.exitStatus = static_cast<int>(status);
  }
  inputFile.reset();
  if (!inputPath.empty()) {
    std::error_code ignored;
    std::filesystem::remove(inputPath, ignored);
  }
  return result;
}

}  // namespace testsupport
