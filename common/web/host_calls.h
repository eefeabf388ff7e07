// The calls into the page or node that hosts the program, defined in
// JavaScript (host_library.js, linked with --js-library). Every call answers
// at once except orvenda_host_wait, which suspends the program (Asyncify)
// and lets the page run until input comes or the time is up, and
// orvenda_host_write, which does so while the page's terminal is behind. When the host
// says the program was interrupted (Ctrl-C in the page), a read, wait or
// write does not return: the host reports the end and the program stays
// suspended for good, writing nothing more.
#pragma once

// Private to the web console layer (its sources and its tests, which define
// the macro): shared code reaches the layer through console_platform.h.
#ifndef ORVENDA_WEB_CONSOLE_LAYER
#error "a header of common/web/, private to that layer; include console_platform.h"
#endif

#include <cstddef>

// What orvenda_host_read answers besides a count of bytes.
inline constexpr int kHostInputEnded = -1;  // the input has ended for good
inline constexpr int kHostNothingYet = 0;   // no byte has arrived yet

extern "C" {

// 1 when keys come one press at a time from a terminal in the page; 0 for
// script mode (a session file, or standard input under node).
int orvenda_host_interactive();

// Copies up to size input bytes that have arrived to bytes and returns how
// many; kHostNothingYet when none has, kHostInputEnded at the end of input,
// or a negative errno (the C library's numbering) when reading failed.
int orvenda_host_read(unsigned char* bytes, std::size_t size);

// 1 once a read would return bytes or the end of input without waiting
// (the host may answer 0 when it cannot tell without blocking).
int orvenda_host_input_ready();

// Suspends the program until input comes (1) or milliseconds have passed
// (0); a negative time waits for input without limit.
int orvenda_host_wait(int milliseconds);

// Writes size bytes of output; 0 once all of them are written, or a negative
// errno when writing failed. While the page's terminal is behind, the write
// suspends the program (Asyncify) until it has caught up.
int orvenda_host_write(const char* bytes, std::size_t size);

// The line "programName: reason" for standard error (the page shows it),
// without its line end. Given in two parts, so that reporting needs no
// memory of the program's own (the reason may be a lack of it).
void orvenda_host_error_line(const char* programName, const char* reason);

// Tells the host the program has ended with status (once; a crash or Ctrl-C
// tells it from JavaScript).
void orvenda_host_exited(int status);
}
