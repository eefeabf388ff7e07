#include "int_parser.h"

#include <cstdint>
#include <limits>

bool isInputSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::size_t skipInputSpace(std::string_view text, std::size_t position) {
  while (position < text.size() && isInputSpace(text[position])) {
    ++position;
  }
  return position;
}

bool parseInt(std::string_view text, std::size_t& position, int& value) {
  std::size_t at = position;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }
  // The magnitude is collected in 64 bits and stops growing once it is past
  // any int, so hundreds of digits neither overflow nor slow anything down.
  constexpr std::uint64_t kLimit = std::uint64_t{std::numeric_limits<int>::max()} + 1;
  std::uint64_t magnitude = 0;
  std::size_t digits = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    if (magnitude <= kLimit) {
      magnitude = magnitude * 10 + static_cast<std::uint64_t>(text[at] - '0');
    }
    ++at;
    ++digits;
  }
  if (digits == 0) {
    return false;
  }
  if (magnitude > (negative ? kLimit : kLimit - 1)) {
    return false;
  }
  value = negative ? static_cast<int>(-static_cast<std::int64_t>(magnitude))
                   : static_cast<int>(magnitude);
  position = at;
  return true;
}
