// The text of the listing's numbers, written at a position with enough room
// and returning the new end. This is the listing's inner loop, so the common
// values take one table lookup and a store or two: no division per digit.
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace listing_text {

inline constexpr std::string_view kElementStart = "[";
inline constexpr std::string_view kElementEnd = "] ";
inline constexpr std::size_t kMaxNumberWidth = 11;  // "-2147483648"
inline constexpr std::size_t kMaxElementWidth =
    kElementStart.size() + kMaxNumberWidth + kElementEnd.size();

inline constexpr uint32_t kSmallLimit = 10'000;
inline constexpr uint32_t kEightDigitLimit = kSmallLimit * kSmallLimit;

// The element text "[" value "] " of every value below 10^4, padded to eight
// bytes; the last byte holds the text's length (at most 7).
using SmallElement = std::array<char, 8>;
inline constexpr std::size_t kLengthByte = 7;
inline constexpr std::array<SmallElement, kSmallLimit> kSmallElements = [] {
  std::array<SmallElement, kSmallLimit> elements{};
  for (uint32_t value = 0; value < kSmallLimit; ++value) {
    SmallElement& text = elements[value];
    const std::size_t digits = value < 10 ? 1 : value < 100 ? 2 : value < 1000 ? 3 : 4;
    text[0] = kElementStart[0];
    uint32_t rest = value;
    for (std::size_t i = digits; i > 0; --i, rest /= 10) {
      text[i] = static_cast<char>('0' + rest % 10);
    }
    text[digits + 1] = kElementEnd[0];
    text[digits + 2] = kElementEnd[1];
    text[kLengthByte] = static_cast<char>(digits + 3);
  }
  return elements;
}();

// "00", "01", ... "99".
inline constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Writes value (below 10^4) without leading zeros; needs 4 bytes of room.
inline char* putSmall(char* at, uint32_t value) {
  const SmallElement& text = kSmallElements[value];
  std::memcpy(at, text.data() + kElementStart.size(), 4);
  return at +
         (static_cast<std::size_t>(text[kLengthByte]) - kElementStart.size() - kElementEnd.size());
}

// Writes value (below 10^4) as exactly four digits.
inline char* putFourDigits(char* at, uint32_t value) {
  std::memcpy(at, &kDigitPairs[2 * static_cast<std::size_t>(value / 100)], 2);
  std::memcpy(at + 2, &kDigitPairs[2 * static_cast<std::size_t>(value % 100)], 2);
  return at + 4;
}

// Writes value in decimal; needs kMaxNumberWidth bytes of room.
inline char* putNumber(char* at, int32_t value) {
  auto magnitude = static_cast<uint32_t>(value);
  if (value < 0) {
    *at++ = '-';
    magnitude = 0U - magnitude;  // unsigned, so that INT32_MIN has its magnitude
  }
  if (magnitude < kSmallLimit) {
    return putSmall(at, magnitude);
  }
  if (magnitude < kEightDigitLimit) {
    const uint32_t high = magnitude / kSmallLimit;
    return putFourDigits(putSmall(at, high), magnitude - high * kSmallLimit);
  }
  return std::to_chars(at, at + kMaxNumberWidth, magnitude).ptr;
}

// Writes "[" value "] "; needs kMaxElementWidth bytes of room.
inline char* putElement(char* at, int32_t value) {
  const auto magnitude = static_cast<uint32_t>(value);
  if (magnitude < kSmallLimit) {  // most elements: one lookup, one store
    const SmallElement& text = kSmallElements[magnitude];
    std::memcpy(at, text.data(), text.size());
    return at + static_cast<std::size_t>(text[kLengthByte]);
  }
  std::memcpy(at, kElementStart.data(), kElementStart.size());
  at = putNumber(at + kElementStart.size(), value);
  std::memcpy(at, kElementEnd.data(), kElementEnd.size());
  return at + kElementEnd.size();
}

}  // namespace listing_text
