// An array whose elements are left uninitialised, for storage that is
// written before it is read: what std::make_unique_for_overwrite makes, which
// not every standard library the programs are built with has (emscripten's
// libc++ lacks it).
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

template <typename T>
std::unique_ptr<T[]> makeUninitializedArray(std::size_t count) {
  static_assert(std::is_trivially_default_constructible_v<T>, "left uninitialised");
  // NOLINTNEXTLINE(cppcoreguidelines-owning-memory,modernize-make-unique): make_unique would zero
  // it
  return std::unique_ptr<T[]>(new T[count]);
}
