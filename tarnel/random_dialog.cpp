#include "random_dialog.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "dialog_frame.h"
#include "random_below.h"
#include "rebuild_budget.h"

namespace {

// Whether count new vectors of lengths minimum to maximum - 1 (or exactly
// minimum when the two are equal) can be made at the worst: with the longest
// lengths, at the peak of the rebuild, which also holds the drawn lengths.
// The listing that follows is written in pieces of bounded size and needs
// nothing in proportion to the table.
bool fitsInMemory(const wiktor& table, int count, int minimum, int maximum, MemoryBudget& memory) {
  if (static_cast<long long>(table.vectorCount) + count > INT32_MAX) {
    return false;  // beyond what vectorCount can number
  }
  const auto newVectors = static_cast<std::uint64_t>(count);
  const int longest = maximum == minimum ? minimum : maximum - 1;
  TableSize after = currentSize(table);
  after.slots += newVectors;
  after.elements = saturatingAdd(
      after.elements, saturatingMultiply(newVectors, static_cast<std::uint64_t>(longest)));
  return rebuildFits(table, after, saturatingMultiply(newVectors, sizeof(int32_t)), memory);
}

}  // namespace

void randomVectorsDialog(Console& console, wiktor& table, TimeSource now, MemoryBudget& memory) {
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
  if (*count > 0 && !fitsInMemory(table, *count, *minimum, *maximum, memory)) {
    console.write("Blad danych! (za malo pamieci)");
    return;
  }
  // The platform's generator, seeded with the second: two uses within the
  // same second and with the same answers give the same lengths. They are
  // drawn in the order in which one add per vector would take them, and the
  // table then grows by all of them in one rebuild. A span wider than the
  // generator's values takes several of them per length (randomBelow); where
  // RAND_MAX is 2^31 - 1, every span of an int takes one.
  std::srand(static_cast<unsigned>(now()));  // NOLINT(cert-msc32-c,cert-msc51-cpp)
  const auto span = static_cast<std::uint64_t>(*maximum - *minimum);
  constexpr std::uint64_t kRandRange = std::uint64_t{RAND_MAX} + 1;
  const auto draw = [] { return std::rand(); };  // NOLINT(cert-msc30-c,cert-msc50-cpp)
  std::vector<int32_t> lengths(static_cast<std::size_t>(std::max(*count, 0)));
  for (int32_t& length : lengths) {
    length =
        span != 0 ? *minimum + static_cast<int32_t>(randomBelow(span, kRandRange, draw)) : *minimum;
  }
  table.addMany(lengths);
  writeListing(console, table);
}
