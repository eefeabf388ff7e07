// Key-at-a-time terminal mode: a read returns as soon as one byte is typed,
// and nothing typed is echoed. It is not a raw mode: signals stay on (Ctrl-C
// interrupts, Ctrl-Z suspends), and the terminal's input translation (CR to
// line end) and output processing are left as they were. The terminal's own
// mode comes back on every way out: normal return, exception, every signal
// whose default action ends the process (after which that signal ends it as
// usual; the SIGXFSZ of the file-size limit is passed over, the write fails
// instead) and while the program is suspended by Ctrl-Z; on resume the key
// mode is set again. Signals ignored at start stay ignored.
//
// A handler that runs while the program is not in the terminal's foreground
// process group (stopped by Ctrl-Z, moved to the background) leaves the
// terminal alone: its mode was given back when the program left the
// foreground, and touching it from the background would stop the program.
// Mode changes never flush input, so keys typed ahead are kept.
//
// The saved mode and signal handlers are process-wide: one KeyAtATimeMode
// at a time, created and destroyed on the main thread.
#pragma once

// Private to the POSIX console layer (its sources and its tests, which define
// the macro): shared code reaches the layer through console_platform.h.
#ifndef ORVENDA_POSIX_CONSOLE_LAYER
#error "a header of common/posix/, private to that layer; include console_platform.h"
#endif

class KeyAtATimeMode {
 public:
  // Called from a signal handler when the program comes back to the
  // terminal's foreground in key mode (fg after Ctrl-Z): it may only do what
  // a signal handler may.
  using ResumeAction = void (*)() noexcept;

  // Switches the terminal on fd; does nothing when fd is not a terminal.
  explicit KeyAtATimeMode(int fd);
  ~KeyAtATimeMode();
  KeyAtATimeMode(const KeyAtATimeMode&) = delete;
  KeyAtATimeMode& operator=(const KeyAtATimeMode&) = delete;

  [[nodiscard]] bool active() const { return active_; }

  // Runs action (e.g. drawing the screen again) after every resume into the
  // foreground while this mode is active; null for none.
  void onResume(ResumeAction action);

 private:
  bool active_ = false;
};
