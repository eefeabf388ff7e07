// Screen text to the host: the page's terminal or a session's output in the
// page, standard output under node. The bytes go out as they are (Windows-1250,
// bare LF line ends); a failed write throws OutputError, or, in a best-effort
// sink, drops the rest of that text.
#pragma once

// Private to the web console layer (its sources and its tests, which define
// the macro): shared code reaches the layer through console_platform.h.
#ifndef ORVENDA_WEB_CONSOLE_LAYER
#error "a header of common/web/, private to that layer; include console_platform.h"
#endif

#include "output_sink.h"

class HostOutputSink final : public OutputSink {
 public:
  void put(std::string_view text) override;
};
