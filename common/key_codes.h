// Codes shared by every reader of keys and input bytes: the end of input and
// the Esc key.
#pragma once

// What a byte or key read returns once no byte or key will ever come: the
// input ended, hung up or was closed. Every later read returns it again.
inline constexpr int kEndOfInput = -1;

// The Esc key, and the first byte of a terminal's escape sequences.
inline constexpr int kEscape = 0x1b;
