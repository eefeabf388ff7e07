// Which input bytes make one character: the bytes of a valid UTF-8 sequence
// (what a UTF-8 terminal sends for a letter), and any other byte alone (a
// Windows-1250 letter from a console or from luit, a stray or cut-off byte).
// So a line is split into characters the same way from its start and from
// its end.
#pragma once

#include <cstddef>
#include <string_view>

// The length, 2 to 4, of the UTF-8 sequence that lead can start; 1 for a
// byte that starts none (ASCII, a continuation byte, 0xc0, 0xc1, 0xf5-0xff).
std::size_t utf8SequenceLength(unsigned char lead);

// Whether byte can stand at position index (1 to 3) of a valid UTF-8
// sequence that starts with lead: no overlong form, no surrogate, nothing
// past U+10FFFF.
bool continuesUtf8Sequence(unsigned char lead, std::size_t index, unsigned char byte);

// The bytes of the last character of text: the valid UTF-8 sequence that
// ends it, or else its last byte; 0 for an empty text.
std::size_t lastCharacterLength(std::string_view text);
