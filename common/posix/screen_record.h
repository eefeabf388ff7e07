// The text on a full-screen terminal since it was last cleared, kept so that
// the screen can be drawn again when the program comes back to the
// foreground (Ctrl-Z, then fg): a sink between the console and the terminal
// that passes every write through and remembers its tail. Only the last
// kLimit bytes are kept: a terminal cannot show more, and a long listing is
// never held whole.
#pragma once

// Private to the POSIX console layer (its sources and its tests, which define
// the macro): shared code reaches the layer through console_platform.h.
#ifndef ORVENDA_POSIX_CONSOLE_LAYER
#error "a header of common/posix/, private to that layer; include console_platform.h"
#endif

#include <csignal>
#include <cstddef>
#include <memory>
#include <string_view>

#include "output_sink.h"

class ScreenRecordingSink final : public OutputSink {
 public:
  static constexpr std::size_t kLimit = std::size_t{64} * 1024;

  // Text goes on to screen; a redraw writes straight to fd, the descriptor
  // behind screen. clearCodes is what clears the screen in the text. One
  // sink at a time is the current one, the one redrawCurrent draws.
  ScreenRecordingSink(OutputSink& screen, int fd, std::string_view clearCodes);
  ~ScreenRecordingSink() override;
  ScreenRecordingSink(const ScreenRecordingSink&) = delete;
  ScreenRecordingSink& operator=(const ScreenRecordingSink&) = delete;

  void put(std::string_view text) override;

  // Writes the clear codes and the recorded text to the current sink's
  // descriptor. Safe in a signal handler: when it interrupts put(), the
  // redraw is left to put(), which does it once its own write is done.
  static void redrawCurrent() noexcept;

 private:
  void record(std::string_view text);
  // Where the last clear codes in text start, or npos.
  [[nodiscard]] std::size_t lastClear(std::string_view text) const;
  void append(std::string_view text);
  void redraw() const noexcept;

  OutputSink& screen_;
  int fd_;
  std::string_view clearCodes_;
  // A ring of kLimit bytes: the recorded text starts at start_ and wraps.
  std::unique_ptr<char[]> ring_;
  std::size_t start_ = 0;
  std::size_t size_ = 0;
  // Shared with the signal handler that redraws.
  volatile std::sig_atomic_t busy_ = 0;
  volatile std::sig_atomic_t redrawWanted_ = 0;
};
