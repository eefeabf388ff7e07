#include "utf8_screen_sink.h"

#include <algorithm>
#include <cstring>

#include "windows_1250.h"

namespace {

// A byte's character in UTF-8, one to three bytes.
struct Utf8Bytes {
  std::array<char, 3> bytes{};
  std::size_t size = 0;
};

Utf8Bytes utf8Of(char32_t character) {
  Utf8Bytes out;
  if (character < 0x80) {
    out.bytes[0] = static_cast<char>(character);
    out.size = 1;
  } else if (character < 0x800) {
    out.bytes[0] = static_cast<char>(0xc0 | (character >> 6));
    out.bytes[1] = static_cast<char>(0x80 | (character & 0x3f));
    out.size = 2;
  } else {  // the code page has nothing past the Basic Multilingual Plane
    out.bytes[0] = static_cast<char>(0xe0 | (character >> 12));
    out.bytes[1] = static_cast<char>(0x80 | ((character >> 6) & 0x3f));
    out.bytes[2] = static_cast<char>(0x80 | (character & 0x3f));
    out.size = 3;
  }
  return out;
}

// Every byte's UTF-8, worked out once.
const std::array<Utf8Bytes, 256>& utf8Table() {
  static const std::array<Utf8Bytes, 256> table = [] {
    std::array<Utf8Bytes, 256> made{};
    for (std::size_t byte = 0; byte < made.size(); ++byte) {
      made[byte] = utf8Of(windows1250ToUnicode(static_cast<unsigned char>(byte)));
    }
    return made;
  }();
  return table;
}

bool isAscii(char c) {
  return static_cast<unsigned char>(c) < 0x80;
}

}  // namespace

void Utf8ScreenSink::put(std::string_view text) {
  // Most screens are ASCII (a listing is nothing but digits, brackets and
  // spaces): such a text goes on as it is, for the cost of one scan.
  const auto* firstHigh = std::find_if_not(text.begin(), text.end(), isAscii);
  if (firstHigh == text.end()) {
    terminal_.put(text);
    return;
  }
  const auto& table = utf8Table();
  auto plain = static_cast<std::size_t>(firstHigh - text.begin());
  while (!text.empty()) {
    // The ASCII before the first letter is copied as a block.
    const std::size_t piece = std::min(text.size(), kPiece);
    plain = std::min(plain, piece);
    std::memcpy(converted_.data(), text.data(), plain);
    std::size_t size = plain;
    for (std::size_t i = plain; i < piece; ++i) {
      const Utf8Bytes& utf8 = table[static_cast<unsigned char>(text[i])];
      std::memcpy(converted_.data() + size, utf8.bytes.data(), utf8.size);
      size += utf8.size;
    }
    terminal_.put(std::string_view(converted_.data(), size));
    text.remove_prefix(piece);
    plain = 0;
  }
}
