#include "key_decoder.h"

namespace {

constexpr int kEscape = 0x1b;

bool isContinuationByte(int byte) {
  return byte >= 0x80 && byte <= 0xbf;
}

// Consumes the next byte when it arrives in time and is accepted.
template <typename Accept>
bool takeIf(ByteSource& input, Accept accept) {
  int byte = input.peek(kEscapeWaitMillis);
  if (byte < 0 || !accept(byte)) {
    return false;
  }
  input.next();
  return true;
}

int decodeAfterLeadByte(ByteSource& input, int byte);

// After an Esc. metaAllowed is false for the second Esc of Alt+Esc, so a run
// of Esc bytes is taken two at a time.
int readEscapeSequence(ByteSource& input, bool metaAllowed) {
  int introducer = input.peek(kEscapeWaitMillis);
  if (introducer < 0) {
    return kEscape;  // a lone Esc: nothing followed within the wait
  }
  if (introducer != '[' && introducer != 'O') {
    if (!metaAllowed) {
      return kEscape;
    }
    // Esc sent together with a key is that key with Meta (Alt), as
    // terminals encode it: one key above 127, never the exit key.
    int byte = input.next();
    return 0x80 |
           (byte == kEscape ? readEscapeSequence(input, false) : decodeAfterLeadByte(input, byte));
  }
  input.next();
  if (introducer == 'O') {
    int final = input.peek(kEscapeWaitMillis);
    if (final >= 0x40 && final <= 0x7e) {
      input.next();
      return 0x80 | final;
    }
    return 0x80 | 'O';
  }
  // CSI: parameter bytes 0x30-0x3f, intermediate bytes 0x20-0x2f, one final
  // byte 0x40-0x7e. The bound keeps a garbled sequence from eating input.
  for (int length = 0; length < 32; ++length) {
    int byte = input.peek(kEscapeWaitMillis);
    if (byte >= 0x40 && byte <= 0x7e) {
      input.next();
      return 0x80 | byte;
    }
    if (byte < 0x20 || byte > 0x3f) {
      break;
    }
    input.next();
  }
  return 0x80 | '[';
}

int decodeAfterLeadByte(ByteSource& input, int byte) {
  if (byte == kEscape) {
    return readEscapeSequence(input, true);
  }
  if (byte >= 0xc0 && byte <= 0xf7) {
    int continuations = byte >= 0xf0 ? 3 : byte >= 0xe0 ? 2 : 1;
    for (int i = 0; i < continuations && takeIf(input, isContinuationByte); ++i) {
    }
  }
  return byte;
}

}  // namespace

int decodeKey(ByteSource& input) {
  int byte = input.next();
  if (byte == ByteSource::kEnd) {
    return ByteSource::kEnd;
  }
  return decodeAfterLeadByte(input, byte);
}
