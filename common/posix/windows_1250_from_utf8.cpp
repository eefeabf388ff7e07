/*
 * Decodes UTF-8 across calls: start opens a character from its lead byte, feed shifts in six bits
 * per continuation byte, and finish closes one left open; length_ is nonzero in between.
 */
#include "windows_1250_from_utf8.h"

#include "utf8_character.h"
#include "windows_1250.h"

namespace {

void append(Windows1250FromUtf8::Output& out, unsigned char byte) {
  out.bytes.at(out.size++) = byte;
}

}  // namespace

Windows1250FromUtf8::Output Windows1250FromUtf8::feed(unsigned char byte) {
  Output out;
  if (length_ != 0) {
    if (continuesUtf8Sequence(lead_, have_, byte)) {
      character_ = (character_ << 6) | (byte & 0x3fU);
      if (++have_ == length_) {
        length_ = 0;
        append(out, unicodeToWindows1250(character_).value_or(kWindows1250Missing));
      }
      return out;
    }
    // Cut short: the byte that broke the character starts the next one.
    length_ = 0;
    append(out, kWindows1250Missing);
  }
  // After 0xc3, an 'A' gives 0x81 and 'A', while another lead byte gives 0x81 alone and waits.
  start(byte, out);
  return out;
}

void Windows1250FromUtf8::start(unsigned char byte, Output& out) {
  if (byte < 0x80) {
    append(out, byte);
    return;
  }
  const std::size_t length = utf8SequenceLength(byte);
  if (length == 1) {
    append(out, kWindows1250Missing);  // a stray continuation or a byte UTF-8 never uses
    return;
  }
  lead_ = byte;
  length_ = length;
  have_ = 1;
  // Keeps the lead byte's payload bits: 0xc3 with length 2 is masked by 0x1f to 3, and 0xb3 then
  // makes it 0xf3.
  character_ = byte & (0x7fU >> length);
}

Windows1250FromUtf8::Output Windows1250FromUtf8::finish() {
  Output out;
  if (length_ != 0) {
    length_ = 0;
    append(out, kWindows1250Missing);
  }
  return out;
}
