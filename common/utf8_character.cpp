#include "utf8_character.h"

namespace {

constexpr unsigned char kContinuationFirst = 0x80;
constexpr unsigned char kContinuationLast = 0xbf;

}  // namespace

std::size_t utf8SequenceLength(unsigned char lead) {
  if (lead >= 0xc2 && lead <= 0xdf) {
    return 2;
  }
  if (lead >= 0xe0 && lead <= 0xef) {
    return 3;
  }
  if (lead >= 0xf0 && lead <= 0xf4) {
    return 4;
  }
  return 1;
}

bool continuesUtf8Sequence(unsigned char lead, std::size_t index, unsigned char byte) {
  if (index == 0 || index >= utf8SequenceLength(lead)) {
    return false;
  }
  unsigned char first = kContinuationFirst;
  unsigned char last = kContinuationLast;
  // The second byte alone tells an overlong form, a surrogate or a code
  // point past U+10FFFF.
  if (index == 1) {
    switch (lead) {
      case 0xe0:
        first = 0xa0;
        break;
      case 0xed:
        last = 0x9f;
        break;
      case 0xf0:
        first = 0x90;
        break;
      case 0xf4:
        last = 0x8f;
        break;
      default:
        break;
    }
  }
  return byte >= first && byte <= last;
}

std::size_t lastCharacterLength(std::string_view text) {
  if (text.empty()) {
    return 0;
  }
  // A lead byte is never a continuation byte, so a valid sequence at the end
  // is also where a split from the start puts the last character.
  for (std::size_t length = 2; length <= 4 && length <= text.size(); ++length) {
    const std::string_view tail = text.substr(text.size() - length);
    const auto lead = static_cast<unsigned char>(tail[0]);
    if (utf8SequenceLength(lead) != length) {
      continue;
    }
    bool valid = true;
    for (std::size_t i = 1; i < length && valid; ++i) {
      valid = continuesUtf8Sequence(lead, i, static_cast<unsigned char>(tail[i]));
    }
    if (valid) {
      return length;
    }
  }
  return 1;
}
