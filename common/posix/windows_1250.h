// The Windows-1250 code page, in which the screens are written, beside
// Unicode: what a UTF-8 terminal needs to show the screens' bytes and to send
// its keys as those bytes.
#pragma once

// Private to the POSIX console layer (its sources and its tests, which define
// the macro): shared code reaches the layer through console_platform.h.
#ifndef ORVENDA_POSIX_CONSOLE_LAYER
#error "a header of common/posix/, private to that layer; include console_platform.h"
#endif

#include <optional>

// The byte the code page leaves unassigned that stands for a character it
// lacks, as the Windows console and the page hand it over.
inline constexpr unsigned char kWindows1250Missing = 0x81;

// The character a byte stands for; U+FFFD for the five bytes the code page
// leaves unassigned (0x81, 0x83, 0x88, 0x90, 0x98).
char32_t windows1250ToUnicode(unsigned char byte);

// The byte that stands for character, if the code page has it.
std::optional<unsigned char> unicodeToWindows1250(char32_t character);
