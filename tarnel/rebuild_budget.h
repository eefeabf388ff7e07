// What a rebuild of the table costs in memory at its peak, so that a command
// that would need more than the process can hold is refused before it
// allocates anything, with the table untouched.
#pragma once

#include <cstdint>
#include <optional>

#include "platform.h"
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

// The memory the commands may count on, read from the system through
// ceiling. Reading costs a system call, so a reading is kept, and the system
// is asked again only when a request does not fit under the last one: a
// request is refused only on a fresh reading. One accepted on an older
// reading that memory no longer holds (a limit lowered from outside) fails
// in its rebuild instead, which leaves the table as it was.
class MemoryBudget {
 public:
  explicit MemoryBudget(MemoryCeiling ceiling) : ceiling_(ceiling) {}

  bool fits(std::uint64_t bytes);

 private:
  MemoryCeiling ceiling_;
  std::optional<std::uint64_t> lastReading_;
};

// Whether a rebuild from the table's present shape to `after` fits in
// memory, with extraBytes held beside it. A rebuild holds the live table,
// its scratch copy and the new table at once; each is costed at the larger
// of the two shapes.
bool rebuildFits(const wiktor& table, TableSize after, std::uint64_t extraBytes,
                 MemoryBudget& memory);
