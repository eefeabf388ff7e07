// Screen text to a file descriptor, in as few write calls as the kernel allows.
// A write cut short is continued, one interrupted by a signal retried, and a
// descriptor left non-blocking is waited on; any other failure throws
// OutputError (or, in a best-effort sink, drops the rest of that text). The
// descriptor is neither owned nor closed.
#pragma once

// Private to the POSIX console layer (its sources and its tests, which define
// the macro): shared code reaches the layer through console_platform.h.
#ifndef ORVENDA_POSIX_CONSOLE_LAYER
#error "a header of common/posix/, private to that layer; include console_platform.h"
#endif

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
