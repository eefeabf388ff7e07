/*
 * Starts a program by fork and exec with its standard streams on pipes, temporary files, the
 * caller's descriptors or nothing, and collects what it writes and how it ends. The portable
 * runProgram translates its options and calls the POSIX one. That one prepares descriptors and
 * lists before the fork, then feeds input and takes output in one poll loop until the program ends
 * or both outputs close. It then empties the pipes, reaps or kills the program, and last reads
 * back an output file.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <thread>

#include "support/posix/child_environment.h"
#include "support/posix/posix_run_options.h"

namespace testsupport {
namespace {

using Clock = std::chrono::steady_clock;

// The -1 marks the stream as finished for the loops in runProgram, and makes closing it a second
// time do nothing.
void closeQuietly(int& fd) {
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
}

// Runs in the child between fork and exec. When the limit cannot be set the child exits with 126,
// so the program never runs without it.
void setLimit(decltype(RLIMIT_AS) resource, rlim_t bytes, bool hardToo) {
  rlimit limit{};
  ::getrlimit(resource, &limit);
  limit.rlim_cur = bytes;
  if (hardToo) {
    limit.rlim_max = bytes;
  }
  if (::setrlimit(resource, &limit) != 0) {
    ::_exit(126);
  }
}

}  // namespace

int temporaryFile() {
  FILE* file = std::tmpfile();
  if (file == nullptr) {
    return -1;
  }
  // fclose closes the stream's own descriptor; the duplicate keeps the already unlinked file alive
  // until the caller closes it.
  const int fd = ::dup(::fileno(file));
  static_cast<void>(std::fclose(file));
  return fd;
}

std::string readWholeFile(int fd) {
  std::string text;
  ::lseek(fd, 0, SEEK_SET);
  std::array<char, 65536> buffer{};
  for (ssize_t count; (count = ::read(fd, buffer.data(), buffer.size())) > 0;) {
    text.append(buffer.data(), static_cast<std::size_t>(count));
  }
  return text;
}

ProcessResult runProgram(const std::string& program, const std::string& input,
                         const RunOptions& options) {
  PosixRunOptions posix;
  posix.inputFd = options.input == ProgramInput::pipe   ? kPipe
                  : options.input == ProgramInput::file ? kFile
                                                        : kClosed;
  posix.outputFd = options.output == ProgramOutput::pipe ? kPipe : kClosed;
  posix.timeout = options.timeout;
  return runProgram(program, input, posix);
}

ProcessResult runProgram(const std::string& program, const std::string& input,
                         const PosixRunOptions& options) {
  ProcessResult result;
  // A program that stops reading early must not end the test with SIGPIPE.
  static_cast<void>(::signal(SIGPIPE, SIG_IGN));

  std::array<int, 2> toChild{-1, -1};
  std::array<int, 2> fromChild{-1, -1};
  std::array<int, 2> errFromChild{-1, -1};
  if ((options.inputFd == kPipe && ::pipe(toChild.data()) != 0) ||
      (options.outputFd == kPipe && ::pipe(fromChild.data()) != 0) ||
      ::pipe(errFromChild.data()) != 0) {
    ADD_FAILURE() << "no pipe";
    return result;
  }
  // True only for a limit that is set and zero; an unset one compares unequal.
  if (options.outputFd == kPipe && options.outputReadLimit == 0U) {
    closeQuietly(fromChild[0]);  // the reader is gone before the program starts
  }
  int outputFile = options.outputFd == kFile ? temporaryFile() : -1;
  int inputFile = options.inputFd == kFile ? temporaryFile() : -1;
  // A short write counts as having no file: inputFile becomes -1 and the check below fails the
  // test, rather than the program running on part of its input.
  if (inputFile >= 0 &&
      ::write(inputFile, input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
    closeQuietly(inputFile);
  }
  if ((options.inputFd == kFile && inputFile < 0) ||
      (options.outputFd == kFile && outputFile < 0)) {
    ADD_FAILURE() << "no temporary file";
    return result;
  }
  // The child shares this file offset, which the write left at the end; unless rewound, the
  // program would find its input empty.
  if (inputFile >= 0) {
    ::lseek(inputFile, 0, SEEK_SET);
  }
  // kClosed passes through as a negative number, which the child takes as the order to close the
  // stream.
  const int childInput = options.inputFd == kPipe   ? toChild[0]
                         : options.inputFd == kFile ? inputFile
                                                    : options.inputFd;
  const int childOutput = options.outputFd == kPipe   ? fromChild[1]
                          : options.outputFd == kFile ? outputFile
                                                      : options.outputFd;
  std::vector<std::string> environment = environmentWith(options.environment);
  const std::vector<char*> envp = pointersTo(environment);
  std::vector<std::string> arguments{program};
  const std::vector<char*> argv = pointersTo(arguments);

  const pid_t pid = ::fork();
  if (pid == 0) {
    // Between fork and exec: async-signal-safe calls only.
    if (childInput >= 0) {
      ::dup2(childInput, STDIN_FILENO);
    } else {
      ::close(STDIN_FILENO);
    }
    if (childOutput >= 0) {
      ::dup2(childOutput, STDOUT_FILENO);
    } else {
      ::close(STDOUT_FILENO);
    }
    ::dup2(errFromChild[1], STDERR_FILENO);
    // The child's copies of the pipe ends must go too: holding its own copy of toChild[1], the
    // program would never see its input end.
    for (int fd = STDERR_FILENO + 1; fd < 1024; ++fd) {
      ::close(fd);
    }
    if (options.addressSpaceBytes) {
      setLimit(RLIMIT_AS, *options.addressSpaceBytes, false);
    }
    if (options.fileSizeBytes) {
      setLimit(RLIMIT_FSIZE, *options.fileSizeBytes, true);
    }
    // An ignored signal stays ignored across exec, so the SIG_IGN set above for the test has to be
    // undone here.
    static_cast<void>(::signal(SIGPIPE, options.ignoreSigpipe ? SIG_IGN : SIG_DFL));
    static_cast<void>(::signal(SIGXFSZ, SIG_DFL));
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  // While the test held a writing end itself, reading from that pipe would never report its end.
  closeQuietly(toChild[0]);
  closeQuietly(inputFile);
  closeQuietly(fromChild[1]);
  closeQuietly(errFromChild[1]);
  int inFd = toChild[1];
  int outFd = fromChild[0];
  int errFd = errFromChild[0];
  // Nonblocking, because input larger than the pipe would otherwise stop the test in write while
  // the program waits for its output to be read.
  if (inFd >= 0) {
    ::fcntl(inFd, F_SETFL, O_NONBLOCK);
    if (input.empty()) {
      closeQuietly(inFd);
    }
  }
  if (options.whileRunning) {
    options.whileRunning();
  }

  // Counted from here, so time spent in whileRunning is not taken from the timeout.
  const auto deadline = Clock::now() + options.timeout;
  const auto millisecondsLeft = [&deadline] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  };
  std::size_t sent = 0;
  std::size_t outputTaken = 0;
  std::array<char, 65536> buffer{};
  const auto takeOutput = [&] {
    std::size_t wanted = buffer.size();
    if (options.outputReadLimit) {
      // Cannot wrap below zero, as outFd is closed once the limit is reached: with a limit of 10
      // and 6 bytes taken, the next read asks for at most 4.
      wanted = std::min(wanted, *options.outputReadLimit - outputTaken);
    }
    const ssize_t n = ::read(outFd, buffer.data(), wanted);
    if (n > 0) {
      result.output.append(buffer.data(), static_cast<std::size_t>(n));
      outputTaken += static_cast<std::size_t>(n);
    }
    if ((n < 0 && errno != EAGAIN && errno != EINTR) || n == 0 ||
        outputTaken == options.outputReadLimit) {
      closeQuietly(outFd);
    }
  };
  const auto takeErrorOutput = [&] {
    const ssize_t n = ::read(errFd, buffer.data(), buffer.size());
    if (n > 0) {
      result.errorOutput.append(buffer.data(), static_cast<std::size_t>(n));
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      closeQuietly(errFd);
    }
  };
  // The program's end ends the reading, not the pipes' end: a process it
  // started may hold them open long after (wine's services keep standard
  // error). The program is looked at after every wake, and at least this
  // often while it is silent; it is left to be reaped below.
  constexpr int kEndCheckMilliseconds = 20;
  const auto hasEnded = [pid] {
    // Zeroed because waitid reports success with si_pid 0 while the child still runs. WNOWAIT
    // leaves the status for the waitpid below.
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
  };
  bool programEnded = false;
  while ((outFd >= 0 || errFd >= 0) && !programEnded) {
    const auto left = millisecondsLeft();
    if (left <= 0) {
      break;
    }
    // poll skips negative descriptors and gives them no events, so closed streams can keep their
    // places.
    std::array<pollfd, 3> fds{{{outFd, POLLIN, 0}, {errFd, POLLIN, 0}, {inFd, POLLOUT, 0}}};
    const int ready =
        ::poll(fds.data(), fds.size(),
               left < kEndCheckMilliseconds ? static_cast<int>(left) : kEndCheckMilliseconds);
    if (ready < 0 && errno != EINTR) {
      break;
    }
    programEnded = hasEnded();
    if (ready <= 0) {
      continue;
    }
    if (fds[2].revents != 0 && !programEnded) {
      const ssize_t n = ::write(inFd, input.data() + sent, input.size() - sent);
      if (n > 0) {
        sent += static_cast<std::size_t>(n);
      }
      // A program that has closed its input makes write fail with EPIPE, which ends the feeding
      // but not the run.
      if ((n < 0 && errno != EAGAIN) || sent == input.size()) {
        closeQuietly(inFd);
      }
    }
    if (fds[0].revents != 0) {
      takeOutput();
    }
    if (fds[1].revents != 0) {
      takeErrorOutput();
    }
  }
  // Once the program has ended, all it wrote is in the pipes: what they
  // hold is taken without waiting for their end.
  for (const int fd : {outFd, errFd}) {
    if (fd >= 0) {
      ::fcntl(fd, F_SETFL, O_NONBLOCK);
    }
  }
  // Only for a program that has ended. The deadline still applies, since a process left behind may
  // go on writing.
  while ((outFd >= 0 || errFd >= 0) && programEnded && millisecondsLeft() > 0) {
    std::array<pollfd, 2> fds{{{outFd, POLLIN, 0}, {errFd, POLLIN, 0}}};
    if (::poll(fds.data(), fds.size(), 0) <= 0) {
      break;
    }
    if (fds[0].revents != 0) {
      takeOutput();
    }
    if (fds[1].revents != 0) {
      takeErrorOutput();
    }
  }
  // A program that closed both outputs may still be reading; closing its input lets it see the end
  // before the wait below.
  closeQuietly(inFd);
  closeQuietly(outFd);
  closeQuietly(errFd);

  int status = 0;
  bool ended = false;
  while (!ended && millisecondsLeft() > 0) {
    ended = ::waitpid(pid, &status, WNOHANG) == pid;
    if (!ended) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  if (!ended) {
    result.timedOut = true;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  } else if (WIFEXITED(status)) {
    result.exitStatus = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  // Read only after the program is reaped, so the file holds all that it wrote.
  if (outputFile >= 0) {
    result.output = readWholeFile(outputFile);
    closeQuietly(outputFile);
  }
  return result;
}

}  // namespace testsupport
