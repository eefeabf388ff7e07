#include "random_dialog.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "dialog_frame.h"

namespace {

constexpr std::uint64_t kUnbounded = std::numeric_limits<std::uint64_t>::max();

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
  return b > kUnbounded - a ? kUnbounded : a + b;
}

std::uint64_t saturatingMultiply(std::uint64_t a, std::uint64_t b) {
  return a != 0 && b > kUnbounded / a ? kUnbounded : a * b;
}

// What one copy of the table costs per element and per vector (slot): the
// slot pointer, the length, the spare element and the allocator's own
// bookkeeping of the element array.
constexpr std::uint64_t kElementBytes = sizeof(int32_t);
constexpr std::uint64_t kAllocationOverhead = 16;
constexpr std::uint64_t kSlotBytes =
    sizeof(std::unique_ptr<int32_t[]>) + sizeof(int32_t) + kElementBytes + kAllocationOverhead;
// A rebuild holds the live table, the scratch copy and the new table at once.
constexpr std::uint64_t kRebuildCopies = 3;
struct TableSize {
  std::uint64_t slots = 0;
  std::uint64_t elements = 0;
};

std::uint64_t tableBytes(TableSize size) {
  return saturatingAdd(saturatingMultiply(size.elements, kElementBytes),
                       saturatingMultiply(size.slots, kSlotBytes));
}

// Whether count new vectors of lengths minimum to maximum - 1 (or exactly
// minimum when the two are equal) can be made at the worst: with the longest
// lengths, at the peak of the rebuild. The listing that follows is written in
// pieces of bounded size and needs nothing in proportion to the table.
bool fitsInMemory(const wiktor& table, int count, int minimum, int maximum, std::uint64_t ceiling) {
  if (static_cast<long long>(table.vectorCount) + count > INT32_MAX) {
    return false;  // beyond what vectorCount can number
  }
  TableSize after{.slots = static_cast<std::uint64_t>(table.vectorCount) + 1 +
                           static_cast<std::uint64_t>(count)};
  for (int k = 0; k <= table.vectorCount; ++k) {
    after.elements += static_cast<std::uint64_t>(table.sizes[k]);
  }
  const int longest = maximum == minimum ? minimum : maximum - 1;
  after.elements = saturatingAdd(
      after.elements,
      saturatingMultiply(static_cast<std::uint64_t>(count), static_cast<std::uint64_t>(longest)));
  // The rebuild also holds the drawn lengths.
  const std::uint64_t rebuildPeak =
      saturatingAdd(saturatingMultiply(tableBytes(after), kRebuildCopies),
                    saturatingMultiply(static_cast<std::uint64_t>(count), sizeof(int32_t)));
  return rebuildPeak <= ceiling;
}

}  // namespace

void randomVectorsDialog(Console& console, wiktor& table, TimeSource now, MemoryCeiling memory) {
  const std::optional<int> count = ask(console, "\nIle wektorow chcesz utworzyc? : ");
  if (!count) {
    return;
  }
  const std::optional<int> minimum = ask(console, "Minimalny Rozmiar : ");
  if (!minimum) {
    return;
  }
  const std::optional<int> maximum = ask(console, "Maksymalny rozmiar : ");
  if (!maximum) {
    return;
  }
  if (*minimum > *maximum || *minimum < 0) {
    console.write("Blad danych! (ujemny wspolczynnik)");
    return;
  }
  if (*count > 0 && !fitsInMemory(table, *count, *minimum, *maximum, memory())) {
    console.write("Blad danych! (za malo pamieci)");
    return;
  }
  // The platform's generator, seeded with the second: two uses within the
  // same second and with the same answers give the same lengths. They are
  // drawn in the order in which one add per vector would take them, and the
  // table then grows by all of them in one rebuild.
  std::srand(static_cast<unsigned>(now()));  // NOLINT(cert-msc32-c,cert-msc51-cpp)
  const int span = *maximum - *minimum;
  std::vector<int32_t> lengths(static_cast<std::size_t>(std::max(*count, 0)));
  for (int32_t& length : lengths) {
    length = span != 0 ? *minimum + std::rand() % span  // NOLINT(cert-msc30-c,cert-msc50-cpp)
                       : *minimum;
  }
  table.addMany(lengths);
  writeListing(console, table);
}
