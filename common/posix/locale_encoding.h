// Whether the user's locale says the terminal reads and sends UTF-8: the
// character set of LC_CTYPE as the environment sets it (LC_ALL, then
// LC_CTYPE, then LANG, as POSIX orders them).
#pragma once

// Private to the POSIX console layer (its sources and its tests, which define
// the macro): shared code reaches the layer through console_platform.h.
#ifndef ORVENDA_POSIX_CONSOLE_LAYER
#error "a header of common/posix/, private to that layer; include console_platform.h"
#endif

#include <string_view>

// Asks the C library (setlocale, nl_langinfo(CODESET)) and leaves the
// program's own locale as it found it. A locale the system does not have
// counts by its name's character set (en_US.UTF-8 with no such locale
// installed is still a UTF-8 terminal).
bool localeIsUtf8();

// Whether a character set's name, or a locale name's character set (after
// its dot, before any @modifier), is UTF-8 ("UTF-8", "utf8", any case).
bool namesUtf8(std::string_view name);
