#include "end_by_signal.h"

#include <csignal>

void endByDefaultAction(int signal) {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  ::sigaction(signal, &byDefault, nullptr);
  static_cast<void>(::raise(signal));  // delivered when the handler returns: ends the process
}
