// Input from the host (the page's terminal or a session file it plays,
// standard input under node), through the shared buffer. The end of input
// ends it for good; a wait suspends the program so that the page keeps
// running meanwhile.
#pragma once

// Private to the web console layer (its sources and its tests, which define
// the macro): shared code reaches the layer through console_platform.h.
#ifndef ORVENDA_WEB_CONSOLE_LAYER
#error "a header of common/web/, private to that layer; include console_platform.h"
#endif

#include "buffered_byte_source.h"

class HostByteSource final : public BufferedByteSource {
 private:
  std::size_t readMore(std::span<unsigned char> room) override;
  bool waitForBytes(InputWait wait) override;
};
