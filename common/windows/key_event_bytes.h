// Turns one console key event into the bytes a POSIX terminal sends for the
// same key, so that the shared key decoder and line editor read a Windows
// console as they read a terminal: characters in code page 1250, Enter as
// CR, Backspace as Ctrl-H, arrow, editing and function keys as their xterm
// escape sequences, a key pressed with Alt behind an Esc, and a lone Esc as
// the byte 0x1b.
#pragma once

// Private to the Windows console layer (its sources and its tests, which
// define the macro): shared code reaches the layer through console_platform.h.
#ifndef ORVENDA_WINDOWS_CONSOLE_LAYER
#error "a header of common/windows/, private to that layer; include console_platform.h"
#endif

#include <windows.h>

#include <string>

// Appends the bytes of key (all its repeats) to bytes. Releases, and keys
// that send nothing on a terminal (Shift, Ctrl, Alt alone), append nothing;
// a character with an Alt+numpad code arrives when Alt is released. AltGr
// (right Alt with left Ctrl), which types letters such as ó and ł, is not
// Alt. A character that code page 1250 lacks becomes the byte 0x81, which
// the code page leaves unassigned: a key above 127, as such a character is
// at a UTF-8 terminal, and never a look-alike letter. A character outside
// the Basic Multilingual Plane, which comes as two events (a UTF-16 pair),
// is one such key: its first event gives 0x81, its second nothing. A repeat
// count of 0 counts as 1.
void appendKeyBytes(const KEY_EVENT_RECORD& key, std::string& bytes);
