// The line "PROGRAM: REASON" that ends a failed run, on standard error. The
// reason is UTF-8 (ASCII apart from a system message, system_error_text.h).
// At a console the line is written as UTF-16 (WriteConsoleW), so it shows
// right whatever the console's code page; the session has put the console's
// own code page back by then, and a message in another script than that
// code page's still shows. Anywhere else (a pipe, a file) it is written as
// UTF-8 bytes: a pipe has no code page of its own, a process without a
// console has none to ask (GetConsoleOutputCP gives 0), a file outlives the
// console it was made at, and UTF-8 holds a message in every language,
// where an OEM code page would turn most of them into question marks.
#pragma once

// Private to the Windows console layer (its sources and its tests, which
// define the macro): shared code reaches the layer through console_platform.h.
#ifndef ORVENDA_WINDOWS_CONSOLE_LAYER
#error "a header of common/windows/, private to that layer; include console_platform.h"
#endif

#include <windows.h>

#include <string>
#include <string_view>

// Writes "programName: reason" and LF to handle, as above. Needs no memory
// of its own (the reason may be a lack of it): a longer line is cut short.
void writeErrorLine(HANDLE handle, std::string_view programName, std::string_view reason);

// writeErrorLine on the process's standard error (a FailureReport).
void writeToStandardErrorHandle(const char* programName, const std::string& reason);
