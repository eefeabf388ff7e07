// The reason a system call failed, in the words the POSIX build prints for
// the same failure, so that an error line reads alike on both systems.
#pragma once

// Private to the Windows console layer (its sources and its tests, which
// define the macro): shared code reaches the layer through console_platform.h.
#ifndef ORVENDA_WINDOWS_CONSOLE_LAYER
#error "a header of common/windows/, private to that layer; include console_platform.h"
#endif

#include <windows.h>

#include <string>
#include <string_view>

// The text for a Windows error code (GetLastError): the C library's wording
// for the failures a console program meets (a pipe without reader, a full
// disk, a closed handle), the system's own message for any other, taken in
// UTF-16 (the system's language, whatever the code pages) and given in
// UTF-8, as the line on standard error is written (standard_error_line.h).
std::string systemErrorText(unsigned long error);

// FormatMessageW's type, so that a test can stand in for it.
using SystemMessageFormat = DWORD(WINAPI*)(DWORD, LPCVOID, DWORD, DWORD, LPWSTR, DWORD, va_list*);

// The same, with the system's message asked of format as of FormatMessageW:
// in the language the system looks for (the thread's, the user's, then the
// system's). Any one language asked for fails on a system without its
// messages, so the request is what a test can check, and wine, which words
// every language alike, cannot show.
std::string systemErrorText(unsigned long error, SystemMessageFormat format);

// A system message as one line of UTF-8: its line breaks made spaces, and
// the full stop and line end it ends with left out.
std::string oneLineOf(std::wstring_view message);
