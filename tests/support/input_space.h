// White space skipped as formatted extraction skips it, for tests that read
// numbers from a whole line the way the console's reads must match.
#pragma once

#include <cstddef>
#include <string_view>

#include "int_parser.h"

namespace testsupport {

// Skips white space from position onwards; returns the new position.
inline std::size_t skipInputSpace(std::string_view text, std::size_t position) {
  while (position < text.size() && isInputSpace(text[position])) {
    ++position;
  }
  return position;
}

}  // namespace testsupport
