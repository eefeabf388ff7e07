// Memory ceilings the in-process tests hand to tarnel's command loop in
// place of the machine's own, so that a dialog's memory check meets an edge
// the test chooses.
#pragma once

#include <cstdint>
#include <limits>

inline std::uint64_t oneMebibyte() {
  return std::uint64_t{1} << 20U;
}
inline std::uint64_t sixteenGibibytes() {
  return std::uint64_t{16} << 30U;
}
inline std::uint64_t sixtyFourGibibytes() {
  return std::uint64_t{64} << 30U;
}
inline std::uint64_t unlimitedMemory() {
  return std::numeric_limits<std::uint64_t>::max();
}
