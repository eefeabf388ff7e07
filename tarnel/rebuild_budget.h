// What a rebuild of the table costs in memory at its peak, so that a command
// that would need more than the process can hold is refused before it
// allocates anything, with the table untouched.
#pragma once

#include <cstdint>

#include "wiktor.h"

// The shape of one copy of the table: its slots (the sentinel included) and
// the elements of all its vectors.
struct TableSize {
  std::uint64_t slots = 0;
  std::uint64_t elements = 0;
};

// The table as it is now.
TableSize currentSize(const wiktor& table);

// Adds, saturating at the largest value instead of wrapping: a request too
// large to count is simply too large to fit.
std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b);
std::uint64_t saturatingMultiply(std::uint64_t a, std::uint64_t b);

// Whether a rebuild from the table's present shape to `after` fits under
// ceiling bytes, with extraBytes held beside it. A rebuild holds the live
// table, its scratch copy and the new table at once; each is costed at the
// larger of the two shapes.
bool rebuildFits(const wiktor& table, TableSize after, std::uint64_t extraBytes,
                 std::uint64_t ceiling);
