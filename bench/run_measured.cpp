// Runs one program and reports what it cost: its CPU time (user + system) and
// its peak resident memory, from wait4. Linux keeps a process's peak across
// exec, so a program started straight from a large parent (a Python script)
// would report the parent's size; started from this small one, it reports
// its own.
//
// Usage: run_measured PROGRAM [ARGUMENT...]
// Standard input, output and error pass through to the program. The last
// line on standard error is "run_measured: cpu_s=<seconds> max_rss_kib=<KiB>
// exit=<status>".
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    static_cast<void>(std::fputs("usage: run_measured PROGRAM [ARGUMENT...]\n", stderr));
    return 2;
  }
  const pid_t child = fork();
  if (child < 0) {
    std::perror("run_measured: fork");
    return 2;
  }
  if (child == 0) {
    execvp(argv[1], argv + 1);
    std::perror("run_measured: exec");
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) < 0) {
    std::perror("run_measured: wait4");
    return 2;
  }
  const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  static_cast<void>(std::fprintf(stderr, "run_measured: cpu_s=%.6f max_rss_kib=%ld exit=%d\n", cpu,
                                 usage.ru_maxrss, exitStatus));
  return exitStatus;
}
