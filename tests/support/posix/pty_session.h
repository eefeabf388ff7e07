// Runs a program on the slave side of a fresh pseudo-terminal so that a test
// can act as the user at the keyboard: send bytes, read what the program puts
// on the screen (with timeouts), look at the terminal's line discipline
// settings and collect the exit status.
//
// Output arrives exactly as the terminal delivers it, so with the default
// modes every "\n" the program writes reads back as "\r\n".
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/posix/child_environment.h"

namespace testsupport {

struct PtySessionOptions {
  std::vector<std::string> arguments;  // argv[1] onwards
  // Set in the child's environment on top of the inherited one; a variable
  // with an empty value is removed instead. The C locale keeps the screens'
  // Windows-1250 bytes whatever locale the tests run in.
  EnvironmentChanges environment = {{"TERM", "xterm"}, {"LC_ALL", "C"}};
  unsigned short rows = 24;
  unsigned short columns = 80;
  // Standard output goes to a pipe instead of the terminal (standard input
  // and error stay on it), as in `program | head -c 10`; see readOutputPipe.
  bool outputToPipe = false;
  // False: a signal that ends the program leaves no core file behind.
  bool coreDumps = true;
};

class PtySession {
 public:
  using Milliseconds = std::chrono::milliseconds;

  // Starts `program` (a path, not searched in PATH). The child does not run
  // the program before the terminal's initial modes are recorded, so
  // modesAtStart() always shows the terminal as the program found it.
  // Throws std::runtime_error when the terminal or the process cannot be made.
  explicit PtySession(const std::string& program, PtySessionOptions options = {});
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;
  // Kills the program if it still runs, reaps it and closes the terminal.
  ~PtySession();

  // Types `bytes` at the keyboard.
  void send(std::string_view bytes);
  // Pastes `bytes`: types them while reading what the program writes
  // meanwhile (kept for the next read), so that a program that echoes a
  // long paste cannot block it. Throws std::runtime_error when `timeout`
  // passes first.
  void paste(std::string_view bytes, Milliseconds timeout);

  // Reads until the text read by this call contains `marker`, the program's
  // side of the terminal is closed, or `timeout` passes. Returns everything
  // this call read (possibly more than up to the marker), so the caller can
  // check both that the marker came and what came with it.
  std::string readUntil(std::string_view marker, Milliseconds timeout);

  // Returns everything that arrives within `window` (or until the program's
  // side is closed), e.g. to show that nothing is written while it waits.
  std::string readFor(Milliseconds window);

  // Everything read from the terminal since the start, across all calls.
  [[nodiscard]] const std::string& transcript() const { return transcript_; }

  // The terminal's current settings, read through the master side (on Linux
  // these are the slave's line discipline settings).
  [[nodiscard]] termios currentModes() const;
  // The settings the terminal had before the program started.
  [[nodiscard]] const termios& modesAtStart() const { return modesAtStart_; }

  // Waits up to `timeout` for the program to end and returns its raw wait
  // status (use WIFEXITED / WEXITSTATUS / WIFSIGNALED / WTERMSIG), or nothing
  // if it still runs. Output written meanwhile is kept for the next read, so a
  // chatty program cannot block on a full terminal buffer.
  std::optional<int> waitForExit(Milliseconds timeout);

  // Closes the keyboard-and-screen side, as when the terminal window is
  // closed: the program's terminal hangs up (SIGHUP, then end of input and
  // failing writes). Afterwards nothing can be sent, read or queried, but
  // waitForExit still works.
  void hangUp();

  // With PtySessionOptions::outputToPipe: reads from the pipe until at least
  // `count` bytes came in this call, the writer closed it, or `timeout`
  // passes, and returns what was read.
  std::string readOutputPipe(std::size_t count, Milliseconds timeout);
  // Closes the reading end, as `head -c 10` does when it has its bytes: the
  // program's next write to the pipe fails (SIGPIPE or EPIPE).
  void closeOutputPipe();

  [[nodiscard]] pid_t pid() const { return pid_; }

 private:
  // Reads what is available within `timeout` into pending_; false when
  // nothing came.
  bool readSome(Milliseconds timeout);
  std::string takePending();

  pid_t pid_ = -1;
  int masterFd_ = -1;
  int outputPipeFd_ = -1;  // reading end, with outputToPipe
  std::optional<int> exitStatus_;
  bool outputEnded_ = false;
  std::string pending_;  // read from the terminal, not yet returned
  std::string transcript_;
  termios modesAtStart_{};
};

// Convenience for assertions: the exit code if the status is a normal exit.
std::optional<int> exitCodeOf(int waitStatus);

// Fails the test unless the terminal's whole line discipline setting (modes
// and control characters, not only the flags the programs change) is the one
// it had before the program started.
void expectModesAsAtStart(const PtySession& session);

// Fails the test unless the program ends within `timeout`, ended by `signal`,
// and left the terminal's modes as it found them.
void expectEndedBySignal(PtySession& session, int signal, PtySession::Milliseconds timeout);

}  // namespace testsupport
