#include "key_decoder.h"

#include "key_codes.h"

namespace {

constexpr int kMeta = 0x80;

bool isIntroducer(int byte) {
  return byte == '[' || byte == 'O';
}

// Consumes the next byte when it arrives in time and is accepted.
template <typename Accept>
bool takeIf(ByteSource& input, Accept accept) {
  int byte = input.peek(kEscapeWait);
  if (byte < 0 || !accept(byte)) {
    return false;
  }
  input.next();
  return true;
}

// The rest of a UTF-8 character after its lead byte; returns the lead byte.
int readCharacter(ByteSource& input, int lead) {
  if (lead >= 0xc0 && lead <= 0xf7) {
    int continuations = lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : 1;
    for (int i = 0; i < continuations && takeIf(input, isContinuationByte); ++i) {
    }
  }
  return lead;
}

// An arrow or function key after its Esc; the next byte is '[' or 'O'.
int readEscapeSequence(ByteSource& input) {
  int introducer = input.next();
  if (introducer == 'O') {
    int final = input.peek(kEscapeWait);
    if (final >= 0x40 && final <= 0x7e) {
      input.next();
      return kMeta | final;
    }
    return kMeta | 'O';
  }
  // CSI: parameter bytes 0x30-0x3f, intermediate bytes 0x20-0x2f, one final
  // byte 0x40-0x7e. The bound keeps a garbled sequence from eating input.
  for (int length = 0; length < 32; ++length) {
    int byte = input.peek(kEscapeWait);
    if (byte >= 0x40 && byte <= 0x7e) {
      input.next();
      return kMeta | byte;
    }
    if (byte < 0x20 || byte > 0x3f) {
      break;
    }
    input.next();
  }
  return kMeta | '[';
}

// What follows an Esc: an escape sequence, a key sent with Meta (Alt), or
// nothing within the wait (a lone Esc).
int readAfterEscape(ByteSource& input) {
  int next = input.peek(kEscapeWait);
  if (next < 0) {
    return kEscape;
  }
  if (isIntroducer(next)) {
    return readEscapeSequence(input);
  }
  // Esc sent together with a key is that key with Meta, as terminals encode
  // Alt: one key above 127, never the exit key.
  input.next();
  if (next != kEscape) {
    return kMeta | readCharacter(input, next);
  }
  // Alt+Esc, or Alt with an arrow key. A third Esc is a key of its own.
  if (isIntroducer(input.peek(kEscapeWait))) {
    return kMeta | readEscapeSequence(input);
  }
  return kMeta | kEscape;
}

}  // namespace

int decodeKey(ByteSource& input) {
  int byte = input.next();
  if (byte == kEndOfInput) {
    return kEndOfInput;
  }
  if (byte == kEscape) {
    return readAfterEscape(input);
  }
  return readCharacter(input, byte);
}
