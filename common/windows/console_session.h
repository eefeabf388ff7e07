// The Windows console's state while a program runs on it: standard input in
// key-event mode (no line input, no echo; Ctrl-C and Ctrl-Break still
// signals) when it is a console, and code page 1250 for the console's input
// and output, so that the screens' ó and ł show as such. The constructor
// saves the input mode and the code pages and installs a control handler;
// the destructor puts them back. On Ctrl-C, Ctrl-Break, the console window
// closing, log-off or shutdown the handler puts them back and ends the
// process with STATUS_CONTROL_C_EXIT, the status of a console program
// ended by Ctrl-C, without running any DLL's detach code. A crash puts
// them back too: abort (SIGABRT), std::terminate and an exception nothing
// handles (an access violation) restore before the process ends as it
// would have. The code pages are changed and restored whether or not
// standard input is a console (script mode at a console writes its screens
// to that console too). The handlers are in place before the console is
// changed, and one lock keeps the control handler's restore apart from the
// session's start and end (the design is argued in console_session.cpp).
// Where there is no console (a program started with piped input under
// wine, or detached), the code pages are left alone. At most one session
// exists at a time.
#pragma once

// Private to the Windows console layer (its sources and its tests, which
// define the macro): shared code reaches the layer through console_platform.h.
#ifndef ORVENDA_WINDOWS_CONSOLE_LAYER
#error "a header of common/windows/, private to that layer; include console_platform.h"
#endif

#include <windows.h>

class ConsoleSession {
 public:
  explicit ConsoleSession(HANDLE input);
  ConsoleSession(const ConsoleSession&) = delete;
  ConsoleSession& operator=(const ConsoleSession&) = delete;
  ~ConsoleSession();

  // True when standard input is a console now in key-event mode.
  [[nodiscard]] bool keyInput() const { return keyInput_; }

 private:
  bool keyInput_ = false;
};
