// What only POSIX can give a started program beyond support/run_program.h:
// a descriptor of the test's own as a standard stream, a pipe whose reader
// leaves, environment changes, resource limits and an ignored SIGPIPE.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "support/posix/child_environment.h"
#include "support/run_program.h"

namespace testsupport {

// Where a standard stream of the program is connected, besides a descriptor
// of the test's own (any value >= 0).
inline constexpr int kPipe = -1;    // a pipe to or from the test
inline constexpr int kClosed = -2;  // nothing: the program starts with it closed
inline constexpr int kFile = -3;    // a temporary file

struct PosixRunOptions {
  // Standard input: kPipe is fed the `input` string and then closed; kFile
  // holds the `input` string; kClosed; or a descriptor of the test's (a
  // directory, a pipe it feeds).
  int inputFd = kPipe;
  // Standard output: kPipe or kFile is collected into ProcessResult::output;
  // kClosed; or a descriptor of the test's, which then holds what was written.
  int outputFd = kPipe;
  // With outputFd kPipe: the test closes its end once it has read this many
  // bytes, as `| head -c N` does; 0 closes it before the program starts.
  std::optional<std::size_t> outputReadLimit;
  // Variables set in the program's environment on top of the inherited one
  // (an empty value removes one).
  EnvironmentChanges environment;
  // The program is killed after this.
  std::chrono::milliseconds timeout{20000};
  // Limits set in the program: its address space (RLIMIT_AS, as `ulimit -v`)
  // and the size of the files it writes (RLIMIT_FSIZE, as `ulimit -f`).
  std::optional<std::uint64_t> addressSpaceBytes;
  std::optional<std::uint64_t> fileSizeBytes;
  // SIGPIPE ignored in the program, as some launchers leave it.
  bool ignoreSigpipe = false;
  // Called once the program runs, before its output is collected: for a test
  // that drives descriptors of its own. Its own pipe ends the test closes.
  std::function<void()> whileRunning;
};

// Runs program with no arguments. The test itself ignores SIGPIPE from then
// on, so that a program that stops reading early cannot end it.
ProcessResult runProgram(const std::string& program, const std::string& input,
                         const PosixRunOptions& options);

// A descriptor of a fresh temporary file, removed once closed; -1 when none
// can be made.
int temporaryFile();
// Everything in the file behind fd, from its start.
std::string readWholeFile(int fd);

}  // namespace testsupport
