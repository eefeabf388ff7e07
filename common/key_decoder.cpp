#include "key_decoder.h"

#include <cstddef>
#include <string_view>

#include "key_codes.h"
#include "utf8_character.h"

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
    return false;  // not taken: the byte stays for the next read
  }
  input.next();
  return true;
}

// Whether the bytes that have already arrived after lead can go on to make a
// valid UTF-8 sequence with it. A terminal sends a character's bytes in one
// write, so they are normally all there; a byte that cannot continue the
// sequence (the next key after a Windows-1250 letter) shows that lead is a
// key of its own, before any byte is taken.
bool arrivedBytesContinue(ByteSource& input, unsigned char lead) {
  const std::string_view held = input.arrived();
  const std::size_t length = utf8SequenceLength(lead);
  for (std::size_t i = 1; i < length && i <= held.size(); ++i) {
    if (!continuesUtf8Sequence(lead, i, static_cast<unsigned char>(held[i - 1]))) {
      return false;
    }
  }
  return true;
}

// The rest of a valid UTF-8 character after its lead byte; returns the lead
// byte. Any other byte is a key alone.
int readCharacter(ByteSource& input, int lead) {
  const auto leadByte = static_cast<unsigned char>(lead);
  const std::size_t length = utf8SequenceLength(leadByte);
  if (length == 1 || input.peek(kEscapeWait) < 0 || !arrivedBytesContinue(input, leadByte)) {
    return lead;
  }
  // Bytes still to come are taken one at a time, each only if it continues
  // the sequence.
  for (std::size_t i = 1; i < length; ++i) {
    if (!takeIf(input, [&](int byte) {
          return continuesUtf8Sequence(leadByte, i, static_cast<unsigned char>(byte));
        })) {
      break;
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
