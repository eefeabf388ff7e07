// Turns the bytes a terminal sends for one key press into one key code.
#pragma once

#include "byte_source.h"
#include "key_codes.h"

// How long a lone Esc waits for the rest of an escape sequence.
inline constexpr InputWait kEscapeWait{50};

// Reads one key press from a terminal. Plain bytes come back as they are. An
// arrow or function key (ESC [ ... or ESC O x) comes back as one code of
// 0x80 | its final byte, a key with Alt (Esc and the key's bytes arriving
// together) as 0x80 | the key's code, and the bytes of a valid UTF-8
// character as its lead byte; any other byte above 127 (a Windows-1250
// letter) is one key, which leaves the next byte for the next key. All are
// above 127 in their low 8 bits too, so no such key ever matches a command
// letter. Only a lone Esc, with nothing after it within the escape
// wait, is 27 (kEscape). Returns kEndOfInput when input has ended. Takes from
// input only the bytes of the key it returns: the next call starts with the
// next key.
//
// What a platform hands over for one key press: a typed character as its one
// Windows-1250 byte (0x81 for one the code page lacks) on a Windows console,
// in the page and at a POSIX terminal in a UTF-8 locale (Utf8TerminalSource);
// other keys as the escape sequences an xterm sends (key_event_bytes.h on
// Windows). A POSIX terminal in another locale hands over whatever it sends:
// Windows-1250 bytes under `LC_ALL=C luit -encoding CP1250`, or UTF-8, which
// is still one key. The bytes of one key press must arrive within the escape
// wait of each other, so a layer that makes them from key events hands each
// event's bytes over together.
int decodeKey(ByteSource& input);
