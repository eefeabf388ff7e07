// Codes shared by every reader of keys and input bytes: the end of input, the
// Esc key, and the bytes that continue a UTF-8 character.
#pragma once

// What a byte or key read returns once no byte or key will ever come: the
// input ended, hung up or was closed. Every later read returns it again.
inline constexpr int kEndOfInput = -1;

// The Esc key, and the first byte of a terminal's escape sequences.
inline constexpr int kEscape = 0x1b;

// True for a byte (0-255) that continues a UTF-8 character: 0x80-0xbf.
constexpr bool isContinuationByte(int byte) {
  return byte >= 0x80 && byte <= 0xbf;
}
