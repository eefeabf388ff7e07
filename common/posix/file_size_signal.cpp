/*
 * Installs a SIGXFSZ handler that checks where each signal came from and either returns, so the
 * program runs on, or ends the process.
 */
#include "file_size_signal.h"

#include <unistd.h>

#include "end_by_signal.h"

namespace {

void onFileSizeSignal(int signal, siginfo_t* info, void* /*context*/) {
  if (isFileSizeLimitSignal(*info)) {
    return;  // the write that caused it fails with EFBIG
  }
  endByDefaultAction(signal);
}

}  // namespace

bool isFileSizeLimitSignal(const siginfo_t& info) {
  return info.si_code == SI_KERNEL || (info.si_code == SI_USER && info.si_pid == ::getpid());
}

void endOnlyOnSentFileSizeSignals() {
  struct sigaction current {};
  if (::sigaction(SIGXFSZ, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) {
    return;
  }
  struct sigaction action {};
  action.sa_sigaction = onFileSizeSignal;
  sigemptyset(&action.sa_mask);
  // Without SA_SIGINFO the handler would not be given the siginfo_t it dereferences.
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  ::sigaction(SIGXFSZ, &action, nullptr);
}
