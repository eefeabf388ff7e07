// SIGXFSZ has two senders. The kernel sends it to a process whose write
// goes past its file-size limit (ulimit -f), and that write then fails with
// EFBIG, which the programs report as an output error; so that signal must
// not end them. A user sends it with kill, and its default action, ending the
// process, is what that user expects. The two are told apart by the signal's
// origin (si_code, si_pid): the kernel sends the limit's signal as if the
// process had sent it to itself.
#pragma once

// Private to the POSIX console layer (its sources and its tests, which define
// the macro): shared code reaches the layer through console_platform.h.
#ifndef ORVENDA_POSIX_CONSOLE_LAYER
#error "a header of common/posix/, private to that layer; include console_platform.h"
#endif

#include <csignal>

// True for the file-size limit's signal, false for one another process sent.
bool isFileSizeLimitSignal(const siginfo_t& info);

// Makes a sent SIGXFSZ end the process by that signal while the limit's
// signal is ignored. A SIGXFSZ ignored at start stays ignored.
void endOnlyOnSentFileSizeSignals();
