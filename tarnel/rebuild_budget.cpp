#include "rebuild_budget.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace {

constexpr std::uint64_t kUnbounded = std::numeric_limits<std::uint64_t>::max();

// What one copy of the table costs per element and per slot: the slot
// pointer, the length, the spare element and the allocator's own
// bookkeeping of the element array. The pointer is costed at its 64-bit
// size on every system (WebAssembly's are half that), so that a request is
// refused at the same ceiling everywhere.
constexpr std::uint64_t kElementBytes = sizeof(int32_t);
constexpr std::uint64_t kAllocationOverhead = 16;
constexpr std::uint64_t kPointerBytes = 8;
static_assert(sizeof(std::unique_ptr<int32_t[]>) <= kPointerBytes);
constexpr std::uint64_t kSlotBytes =
    kPointerBytes + sizeof(int32_t) + kElementBytes + kAllocationOverhead;
constexpr std::uint64_t kRebuildCopies = 3;

std::uint64_t tableBytes(TableSize size) {
  return saturatingAdd(saturatingMultiply(size.elements, kElementBytes),
                       saturatingMultiply(size.slots, kSlotBytes));
}

}  // namespace

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
  return b > kUnbounded - a ? kUnbounded : a + b;
}

std::uint64_t saturatingMultiply(std::uint64_t a, std::uint64_t b) {
  return a != 0 && b > kUnbounded / a ? kUnbounded : a * b;
}

TableSize currentSize(const wiktor& table) {
  TableSize size{.slots = static_cast<std::uint64_t>(table.vectorCount) + 1};
  for (int32_t k = 0; k <= table.vectorCount; ++k) {
    size.elements += static_cast<std::uint64_t>(table.sizes[k]);
  }
  return size;
}

bool MemoryBudget::fits(std::uint64_t bytes) {
  if (lastReading_ && bytes <= *lastReading_) {
    return true;
  }
  lastReading_ = ceiling_();
  return bytes <= *lastReading_;
}

bool rebuildFits(const wiktor& table, TableSize after, std::uint64_t extraBytes,
                 MemoryBudget& memory) {
  const TableSize before = currentSize(table);
  const TableSize larger{.slots = std::max(before.slots, after.slots),
                         .elements = std::max(before.elements, after.elements)};
  const std::uint64_t peak =
      saturatingAdd(saturatingMultiply(tableBytes(larger), kRebuildCopies), extraBytes);
  return memory.fits(peak);
}
