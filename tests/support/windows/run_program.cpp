// Starts a built Windows program with its standard streams on pipes, as a
// shell pipeline or a file redirection would set them, and collects what it
// writes and how it ended.
#include "support/run_program.h"

#include <windows.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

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

std::string readAll(HANDLE handle) {
  std::string text;
  std::array<char, 65536> buffer{};
  DWORD count = 0;
  while (::ReadFile(handle, buffer.data(), static_cast<DWORD>(buffer.size()), &count, nullptr) !=
             0 &&
         count > 0) {
    text.append(buffer.data(), count);
  }
  return text;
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
  std::thread feeder([&] {
    if (in.write.get() != nullptr) {
      writeAll(in.write.get(), input);
      in.write.reset();
    }
  });
  std::thread errorReader([&] { result.errorOutput = readAll(err.read.get()); });
  std::thread outputReader([&] {
    if (out.read.get() != nullptr) {
      result.output = readAll(out.read.get());
    }
  });
  const auto limit = static_cast<DWORD>(options.timeout.count());
  if (::WaitForSingleObject(processHandle.get(), limit) == WAIT_TIMEOUT) {
    ::TerminateProcess(processHandle.get(), 1);
    ::WaitForSingleObject(processHandle.get(), INFINITE);
    result.timedOut = true;
  }
  feeder.join();
  errorReader.join();
  outputReader.join();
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
