// A random value below a span, from a generator whose values may cover
// fewer than the span: the C library's rand() gives 0 to RAND_MAX, which is
// 32,767 on some systems and 2^31 - 1 on others.
#pragma once

#include <cstdint>

// A value from 0 to span - 1 out of draw(), which returns values from 0 to
// range - 1. The values are taken as the digits of one number in base
// range, as many as it takes for the number to cover the span, and the
// value is that number mod span. So a span up to range takes exactly one
// value, and a wider span can still give every value below it. span and
// range are 1 to 2^31.
template <typename Draw>
std::uint64_t randomBelow(std::uint64_t span, std::uint64_t range, Draw draw) {
  std::uint64_t number = 0;
  std::uint64_t covered = 1;  // how many numbers the digits so far can make
  do {
    number = number * range + static_cast<std::uint64_t>(draw());
    covered *= range;  // below 2^31 * range, so below 2^62
  } while (covered < span);
  return number % span;
}
