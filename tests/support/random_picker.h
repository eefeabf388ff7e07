// Random choices for the model tests, the same on every library: a fixed-seed
// std::mt19937, whose sequence the standard fixes, and no distribution (the
// standard's distributions differ between libraries).
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <random>
#include <type_traits>

namespace testsupport {

class RandomPicker {
 public:
  explicit RandomPicker(unsigned seed) : engine_(seed) {}

  // 0 to bound - 1; bound is positive.
  template <std::integral T>
  T below(T bound) {
    return static_cast<T>(engine_() % static_cast<std::make_unsigned_t<T>>(bound));
  }
  // True in `chance` cases out of a hundred.
  bool percent(int chance) { return below(100) < chance; }
  // Any 32 bits.
  std::uint32_t bits() { return static_cast<std::uint32_t>(engine_()); }
  // One of the given values.
  template <typename T, std::size_t N>
  const T& oneOf(const T (&values)[N]) {
    return values[below(N)];
  }

 private:
  std::mt19937 engine_;
};

}  // namespace testsupport
