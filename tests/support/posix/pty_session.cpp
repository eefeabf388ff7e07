/*
 * Starts a program on a pseudo-terminal and plays its user from the test. The constructor forks,
 * holds the child at a gate pipe until the terminal's initial modes are recorded, then lets it
 * exec. Terminal output enters through readSome, which fills pending_ and transcript_ and sets
 * outputEnded_ once the program's side is gone; readUntil, readFor, paste and waitForExit call it
 * in loops bounded by a deadline. exitStatus_ stays empty until waitForExit reaps the child, which
 * tells the destructor whether killing and reaping are still due.
 */
#include "support/posix/pty_session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <utility>

#include "support/posix/child_environment.h"

namespace testsupport {
namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = PtySession::Milliseconds;

[[noreturn]] void throwSystemError(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Clamped at zero because poll takes a negative timeout as "wait forever". The cast drops
// fractions, so less than one millisecond left already counts as expired.
Milliseconds remainingUntil(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<Milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? left : Milliseconds(0);
}

// Runs in the child between fork and exec: async-signal-safe calls only.
// outputFd: where standard output goes, or -1 to leave it on the terminal.
[[noreturn]] void becomeProgram(int gateFd, int outputFd, bool coreDumps, const char* path,
                                char* const* argv, char* const* envp) {
  // Hold until the parent has recorded the terminal's initial modes; the
  // parent closing its end of the pipe makes this read return.
  char ignored = 0;
  // A read interrupted by a signal is retried; otherwise the program could start before its
  // terminal's modes are recorded.
  while (read(gateFd, &ignored, 1) < 0 && errno == EINTR) {
  }
  close(gateFd);
  if (outputFd >= 0) {
    dup2(outputFd, STDOUT_FILENO);  // the copy is kept across exec
  }
  if (!coreDumps) {
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
  }

  // Dispositions and the mask survive exec; give the program the defaults a
  // shell would, whatever the test runner has set up.
  for (int signalNumber : {SIGINT, SIGQUIT, SIGTSTP, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD}) {
    static_cast<void>(signal(signalNumber, SIG_DFL));
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);

  execve(path, argv, envp);
  // Reached only when execve fails. _exit skips the exit handlers and stdio buffers inherited from
  // the test process; 127 is the status shells use for a command that is not found.
  _exit(127);
}

}  // namespace

std::optional<int> exitCodeOf(int waitStatus) {
  if (WIFEXITED(waitStatus)) {
    return WEXITSTATUS(waitStatus);
  }
  return std::nullopt;
}

void expectModesAsAtStart(const PtySession& session) {
  const termios now = session.currentModes();
  const termios& start = session.modesAtStart();
  EXPECT_EQ(now.c_lflag, start.c_lflag);
  EXPECT_EQ(now.c_iflag, start.c_iflag);
  EXPECT_EQ(now.c_oflag, start.c_oflag);
  EXPECT_EQ(now.c_cflag, start.c_cflag);
  EXPECT_EQ(std::memcmp(now.c_cc, start.c_cc, sizeof now.c_cc), 0) << "control characters";
}

void expectEndedBySignal(PtySession& session, int signal, PtySession::Milliseconds timeout) {
  const std::optional<int> status = session.waitForExit(timeout);
  // A fatal assertion returns from this function, so the status is dereferenced below only when
  // there is one.
  ASSERT_TRUE(status.has_value()) << "still running";
  ASSERT_TRUE(WIFSIGNALED(*status)) << "exit code " << WEXITSTATUS(*status);
  EXPECT_EQ(WTERMSIG(*status), signal);
  expectModesAsAtStart(session);
}

PtySession::PtySession(const std::string& program, PtySessionOptions options) {
  // These strings own the memory that argv and envp point into, so they must stay unchanged until
  // the child has called execve.
  std::vector<std::string> argumentStrings{program};
  argumentStrings.insert(argumentStrings.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv = pointersTo(argumentStrings);
  std::vector<std::string> environmentStrings = environmentWith(options.environment);
  std::vector<char*> envp = pointersTo(environmentStrings);

  int gate[2];
  if (pipe2(gate, O_CLOEXEC) != 0) {
    throwSystemError("pipe2");
  }
  int output[2] = {-1, -1};
  if (options.outputToPipe && pipe2(output, O_CLOEXEC) != 0) {
    // close may overwrite errno, and throwSystemError builds its message from it.
    int savedErrno = errno;
    close(gate[0]);
    close(gate[1]);
    errno = savedErrno;
    throwSystemError("pipe2");
  }
  winsize size{};
  size.ws_row = options.rows;
  size.ws_col = options.columns;

  // forkpty gives the child a new session with the slave side as its controlling terminal and
  // standard streams; the parent gets the master side in masterFd_.
  pid_ = forkpty(&masterFd_, nullptr, nullptr, &size);
  if (pid_ < 0) {
    int savedErrno = errno;
    for (int fd : {gate[0], gate[1], output[0], output[1]}) {
      if (fd >= 0) {
        close(fd);
      }
    }
    errno = savedErrno;
    throwSystemError("forkpty");
  }
  if (pid_ == 0) {
    // The child's own copy of the writing end must go, or its read on the gate would never see end
    // of file.
    close(gate[1]);
    becomeProgram(gate[0], output[1], options.coreDumps, argv[0], argv.data(), envp.data());
  }

  close(gate[0]);
  // While the parent held this writing end, readOutputPipe could not see end of file after the
  // program has closed its own.
  if (output[1] >= 0) {
    close(output[1]);
  }
  outputPipeFd_ = output[0];
  // Later sessions' children must not inherit this terminal's master side.
  fcntl(masterFd_, F_SETFD, FD_CLOEXEC);
  // Must come before the gate is closed: from then on the program may change the modes.
  modesAtStart_ = currentModes();
  close(gate[1]);  // lets the child exec the program
}

PtySession::~PtySession() {
  // Once a status is stored the child has been reaped and its pid may be reused, so it must not be
  // signalled again.
  if (!exitStatus_) {
    kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (masterFd_ >= 0) {
    close(masterFd_);
  }
  closeOutputPipe();
}

std::string PtySession::readOutputPipe(std::size_t count, Milliseconds timeout) {
  if (outputPipeFd_ < 0) {
    throw std::logic_error("no output pipe");
  }
  const auto deadline = Clock::now() + timeout;
  std::string text;
  while (text.size() < count) {
    Milliseconds left = remainingUntil(deadline);
    pollfd watched{outputPipeFd_, POLLIN, 0};
    int ready = poll(&watched, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) {
      continue;
    }
    if (ready <= 0) {
      break;
    }
    char buffer[4096];
    // Asks for no more than is still missing, so later bytes stay in the pipe. With count 5000, a
    // first read of 4096 bytes leaves at most 904 for the next.
    ssize_t got = read(outputPipeFd_, buffer, std::min(sizeof buffer, count - text.size()));
    if (got <= 0) {
      break;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

void PtySession::closeOutputPipe() {
  if (outputPipeFd_ >= 0) {
    close(outputPipeFd_);
    outputPipeFd_ = -1;
  }
}

void PtySession::hangUp() {
  if (masterFd_ >= 0) {
    close(masterFd_);
    masterFd_ = -1;
  }
  // Makes readSome return before it touches the closed descriptor, so waitForExit can go on
  // without the terminal.
  outputEnded_ = true;
}

void PtySession::send(std::string_view bytes) {
  if (masterFd_ < 0) {
    throw std::logic_error("send after hangUp");
  }
  while (!bytes.empty()) {
    ssize_t written = write(masterFd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      throwSystemError("write to pseudo-terminal");
    }
    // write may accept only part of the bytes; the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void PtySession::paste(std::string_view bytes, Milliseconds timeout) {
  if (masterFd_ < 0) {
    throw std::logic_error("paste after hangUp");
  }
  const auto deadline = Clock::now() + timeout;
  // With a blocking write, the test could wait for the program to take input while the program
  // waits for the test to read its output.
  const int flags = fcntl(masterFd_, F_GETFL);
  fcntl(masterFd_, F_SETFL, flags | O_NONBLOCK);
  // If the program's side closes during the paste, the loop ends with the remaining bytes unsent
  // and without an exception.
  while (!bytes.empty() && !outputEnded_) {
    if (remainingUntil(deadline).count() == 0) {
      fcntl(masterFd_, F_SETFL, flags);
      throw std::runtime_error("paste: the program stopped taking input");
    }
    ssize_t written = write(masterFd_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno != EAGAIN && errno != EINTR) {
      fcntl(masterFd_, F_SETFL, flags);
      throwSystemError("write to pseudo-terminal");
    }
    // After progress, takes only output that is already there; after a refused write, waits up to
    // 1 ms for some, which keeps the loop from spinning.
    readSome(Milliseconds(written > 0 ? 0 : 1));
  }
  fcntl(masterFd_, F_SETFL, flags);
}

// False can mean a timeout, an interruption or the end of output, so callers check outputEnded_
// and their own deadline to decide whether to go on.
bool PtySession::readSome(Milliseconds timeout) {
  if (outputEnded_) {
    return false;
  }
  pollfd watched{masterFd_, POLLIN, 0};
  int ready = poll(&watched, 1, static_cast<int>(timeout.count()));
  if (ready < 0) {
    if (errno == EINTR) {
      return false;
    }
    throwSystemError("poll on pseudo-terminal");
  }
  if (ready == 0) {
    return false;
  }
  char buffer[4096];
  ssize_t count = read(masterFd_, buffer, sizeof buffer);
  if (count > 0) {
    pending_.append(buffer, static_cast<std::size_t>(count));
    transcript_.append(buffer, static_cast<std::size_t>(count));
    return true;
  }
  // Linux reports EIO (or end of file) once no process holds the slave side.
  if (count == 0 || errno == EIO) {
    outputEnded_ = true;
    return false;
  }
  if (errno == EINTR || errno == EAGAIN) {
    return false;
  }
  throwSystemError("read from pseudo-terminal");
}

std::string PtySession::takePending() {
  std::string taken;
  // The swap hands over the text and leaves pending_ empty, so no later read returns it again;
  // transcript_ keeps its own copy.
  taken.swap(pending_);
  return taken;
}

std::string PtySession::readUntil(std::string_view marker, Milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  // Searches all of pending_, so a marker split over two reads is found, as is one that paste or
  // waitForExit has already read in.
  while (pending_.find(marker) == std::string::npos && !outputEnded_) {
    Milliseconds left = remainingUntil(deadline);
    if (left.count() == 0) {
      break;
    }
    readSome(left);
  }
  return takePending();
}

std::string PtySession::readFor(Milliseconds window) {
  const auto deadline = Clock::now() + window;
  while (!outputEnded_) {
    Milliseconds left = remainingUntil(deadline);
    if (left.count() == 0) {
      break;
    }
    readSome(left);
  }
  return takePending();
}

termios PtySession::currentModes() const {
  if (masterFd_ < 0) {
    throw std::logic_error("currentModes after hangUp");
  }
  termios modes{};
  if (tcgetattr(masterFd_, &modes) != 0) {
    throwSystemError("tcgetattr on pseudo-terminal");
  }
  return modes;
}

std::optional<int> PtySession::waitForExit(Milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  // A stored status is returned at once, since a second waitpid for a reaped child would fail. The
  // child is polled before the deadline is checked, so even a zero timeout notices a program that
  // has already ended.
  while (!exitStatus_) {
    int status = 0;
    pid_t reaped = waitpid(pid_, &status, WNOHANG);
    if (reaped == pid_) {
      exitStatus_ = status;
      break;
    }
    if (reaped < 0 && errno != EINTR) {
      throwSystemError("waitpid");
    }
    Milliseconds left = remainingUntil(deadline);
    if (left.count() == 0) {
      break;
    }
    // Drain output while waiting; once the output has ended just nap.
    if (!readSome(std::min(left, Milliseconds(10))) && outputEnded_) {
      std::this_thread::sleep_for(std::min(left, Milliseconds(5)));
    }
  }
  return exitStatus_;
}

}  // namespace testsupport
