// A test-only program that leaves a process of its own behind, holding its
// standard output and error open, as wine's services can: it starts itself
// again with "stay" (the copy waits ten minutes), writes the copy's process
// id to the file that ORVENDA_LEFT_PROCESS_FILE names, writes a line on each
// stream and ends with status 3.
#include <windows.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "stay") == 0) {
    ::Sleep(600000);
    return 0;
  }
  std::string command = "\"" + std::string(argv[0]) + "\" stay";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION left{};
  if (::CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &left) == 0) {
    return 1;
  }
  std::array<char, MAX_PATH> file{};
  if (::GetEnvironmentVariableA("ORVENDA_LEFT_PROCESS_FILE", file.data(),
                                static_cast<DWORD>(file.size())) > 0) {
    if (FILE* record = std::fopen(file.data(), "w")) {
      static_cast<void>(std::fprintf(record, "%lu\n", left.dwProcessId));
      static_cast<void>(std::fclose(record));
    }
  }
  DWORD count = 0;
  ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), "written\n", 8, &count, nullptr);
  ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), "reported\n", 9, &count, nullptr);
  return 3;
}
