// Screen text to a file descriptor, in as few write calls as the kernel allows.
#pragma once

#include "output_sink.h"

class FdOutputSink final : public OutputSink {
 public:
  // A best-effort sink drops what it cannot write instead of failing, for
  // text that is a courtesy (the echo of typed digits), not program output.
  explicit FdOutputSink(int fd, bool bestEffort = false) : fd_(fd), bestEffort_(bestEffort) {}
  void put(std::string_view text) override;

 private:
  int fd_;
  bool bestEffort_;
};
