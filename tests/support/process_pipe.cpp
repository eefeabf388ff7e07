/*
 * Forks a child with all three standard streams on pipes, executes the program in it, and gathers
 * both outputs while feeding the input. One poll loop serves the three pipes, so neither side
 * blocks for good on a full one. The loop ends when both outputs are closed or the time is up, and
 * the exit state is collected after that. The parent ignores SIGPIPE from the first run on, which
 * is why the child sets it back to the default before exec.
 */
#include "support/process_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace {

// The -1 it stores marks the stream as finished, for poll and for the loop condition alike.
void closeQuietly(int& fd) {
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
}

}  // namespace

ProcessResult runWithInput(const std::string& program, const std::string& input, int timeoutMillis,
                           const std::vector<std::string>& extraEnv, long long addressSpaceBytes) {
  ProcessResult result;
  int toChild[2];
  int fromChild[2];
  int errFromChild[2];
  // A failure here is told by nothing but the default result, with exitStatus -1 and timedOut
  // false.
  if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0 || ::pipe(errFromChild) != 0) {
    return result;
  }
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(toChild[0], STDIN_FILENO);
    ::dup2(fromChild[1], STDOUT_FILENO);
    ::dup2(errFromChild[1], STDERR_FILENO);
    // The duplicates on 0, 1 and 2 stay. A leftover write end of the input pipe would keep the
    // program from seeing the end of its input.
    for (int fd :
         {toChild[0], toChild[1], fromChild[0], fromChild[1], errFromChild[0], errFromChild[1]}) {
      ::close(fd);
    }
    // Done in the child, so the test's own environment stays as it was.
    for (const std::string& entry : extraEnv) {
      ::putenv(const_cast<char*>(entry.c_str()));
    }
    ::signal(SIGPIPE, SIG_DFL);
    // Lowers the soft limit and keeps the hard one; exit status 126 tells that the limit could not
    // be set.
    if (addressSpaceBytes > 0) {
      rlimit limit{};
      ::getrlimit(RLIMIT_AS, &limit);
      limit.rlim_cur = static_cast<rlim_t>(addressSpaceBytes);
      if (::setrlimit(RLIMIT_AS, &limit) != 0) {
        ::_exit(126);
      }
    }
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(toChild[0]);
  ::close(fromChild[1]);
  ::close(errFromChild[1]);
  int inFd = toChild[1];
  int outFd = fromChild[0];
  int errFd = errFromChild[0];
  ::fcntl(inFd, F_SETFL, O_NONBLOCK);
  // A program that stops reading early must not kill the test with SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);

  std::size_t sent = 0;
  if (input.empty()) {
    closeQuietly(inFd);
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMillis);
  char buffer[65536];
  while (outFd >= 0 || errFd >= 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now())
                    .count();
    // The kill is reaped by the waitpid below, so a timed-out result normally carries SIGKILL in
    // signal as well.
    if (left <= 0) {
      result.timedOut = true;
      ::kill(pid, SIGKILL);
      break;
    }
    pollfd fds[3] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}, {inFd, POLLOUT, 0}};
    if (::poll(fds, 3, static_cast<int>(left)) < 0 && errno != EINTR) {
      break;
    }
    if (fds[2].revents != 0) {
      ssize_t n = ::write(inFd, input.data() + sent, input.size() - sent);
      if (n > 0) {
        sent += static_cast<std::size_t>(n);
      }
      // A full pipe (EAGAIN) is tried again in the next round; after another error the rest of the
      // input is dropped.
      if (n < 0 && errno != EAGAIN) {
        closeQuietly(inFd);
      } else if (sent == input.size()) {
        closeQuietly(inFd);
      }
    }
    // Entry 0 is standard output and entry 1 standard error, matching the order in fds.
    for (int i = 0; i < 2; ++i) {
      if (fds[i].revents == 0) {
        continue;
      }
      ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        (i == 0 ? result.output : result.errorOutput).append(buffer, static_cast<std::size_t>(n));
      } else {
        closeQuietly(i == 0 ? outFd : errFd);
      }
    }
  }
  closeQuietly(inFd);
  closeQuietly(outFd);
  closeQuietly(errFd);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) {
    result.exitStatus = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  return result;
}
