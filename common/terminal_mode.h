// Key-at-a-time terminal mode: no line buffering and no echo, signals still
// on (Ctrl-C interrupts, Ctrl-Z suspends). The terminal's own mode comes
// back on every way out: normal return, exception, SIGINT, SIGTERM, SIGHUP,
// SIGQUIT and crashes (after which the signal ends the process as usual), and while
// the program is suspended by Ctrl-Z; on resume the key mode is set again.
// Mode changes never flush input, so keys typed ahead are kept.
#pragma once

class RawTerminalMode {
 public:
  // Switches the terminal on fd; does nothing when fd is not a terminal.
  explicit RawTerminalMode(int fd);
  ~RawTerminalMode();
  RawTerminalMode(const RawTerminalMode&) = delete;
  RawTerminalMode& operator=(const RawTerminalMode&) = delete;

  [[nodiscard]] bool active() const { return active_; }

 private:
  bool active_ = false;
};
