// The reason a system call failed, in the words the POSIX build prints for
// the same failure, so that an error line reads alike on both systems.
#pragma once

// Private to the Windows console layer (its sources and its tests, which
// define the macro): shared code reaches the layer through console_platform.h.
#ifndef ORVENDA_WINDOWS_CONSOLE_LAYER
#error "a header of common/windows/, private to that layer; include console_platform.h"
#endif

#include <string>

// The text for a Windows error code (GetLastError): the C library's wording
// for the failures a console program meets (a pipe without reader, a full
// disk, a closed handle), the system's own message for any other.
std::string systemErrorText(unsigned long error);
