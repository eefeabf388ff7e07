// The last step of a handler for a signal that ends the process: once the
// handler has put things back (the terminal's mode), the signal must still
// end the process as its default action would, so that the shell sees which
// signal it was.
#pragma once

// Private to the POSIX console layer (its sources and its tests, which define
// the macro): shared code reaches the layer through console_platform.h.
#ifndef ORVENDA_POSIX_CONSOLE_LAYER
#error "a header of common/posix/, private to that layer; include console_platform.h"
#endif

// Sets signal's default action and raises it again. Called from that
// signal's own handler, where the signal is held back: it is delivered when
// the handler returns, and ends the process. Safe in a signal handler.
void endByDefaultAction(int signal);
