#include "query_dialogs.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dialog_frame.h"

namespace {

// The screen texts are Windows-1250: 0xF3 is the letter o with acute, 0xB3
// the letter l with stroke ("sk\xB3adnik" would read as one long hex escape).
constexpr std::string_view kAddend =
    "sk\xB3"
    "adnik";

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

void lengthQueryDialog(Console& console, const wiktor& table, char key) {
  writeHeading(console, key, "] Rozmiar wektora");
  if (!listFirst(console, table)) {
    return;
  }
  console.write("\nRozmiar ktorego wektora : ");
  int v = 0;
  if (!readValue(console, v)) {
    return;
  }
  console.write("\n");
  int length = lengthOrZero(table, v);
  if (length == 0) {
    console.write("Blad danych! (Wektor nie istnieje)\n");
    return;
  }
  console.write("Rozmiar wektora " + decimal(v) + " wynosi : " + decimal(length) + "\n");
}

void elementQueryDialog(Console& console, const wiktor& table, char key) {
  writeHeading(console, key, "] Zwroc Element");
  if (!listFirst(console, table)) {
    return;
  }
  console.write("\nElement ktorego wektora chcesz dostac : ");
  int v = 0;
  if (!readValue(console, v)) {
    return;
  }
  console.write("Wartosc ktorego elementu " + decimal(v) + " wektora : ");
  int e = 0;
  if (!readValue(console, e)) {
    return;
  }
  console.write("\n");
  if (!isVectorNumber(table, v) || e < 0 || e >= table.sizes[v]) {
    throw 1;  // NOLINT(hicpp-exception-baseclass): the command loop catches this int
  }
  console.write(decimal(e) + " element " + decimal(v) +
                " wektora ma wartosc : " + decimal(table.data[v][e]) + "\n");
}

void scaleDialog(Console& console, wiktor& table, char key) {
  writeHeading(console, key, "] Pomnoz wektor przez skalar");
  if (!listFirst(console, table)) {
    return;
  }
  console.write("\nKtory wektor chcesz pomnozyc : ");
  int v = 0;
  if (!readValue(console, v)) {
    return;
  }
  console.write("O jaka wartosc chcesz pomnozyc wektor " + decimal(v) + " ? : ");
  int factor = 0;
  if (!readValue(console, factor)) {
    return;
  }
  console.write("\n");
  if (table.scale(v, factor) != 0) {
    console.write("Blad danych! (Wektor lub element nie istnieje)\n");
    return;
  }
  writeListing(console, table);
}

void sumOrDifferenceDialog(Console& console, wiktor& table, char key, bool subtract) {
  writeHeading(console, key, subtract ? "] Roznica wektor\xF3w" : "] Suma wektor\xF3w");
  if (!listFirst(console, table)) {
    return;
  }
  const std::string addend(kAddend);
  console.write(subtract ? "\nPodaj odjemnik : " : "\nPodaj pierwszy " + addend + " : ");
  int a = 0;
  if (!readValue(console, a)) {
    return;
  }
  console.write(subtract ? "Podaj odjemna [" + decimal(a) + "]-?? : "
                         : "Podaj drugi " + addend + " [" + decimal(a) + "]+?? : ");
  int b = 0;
  if (!readValue(console, b)) {
    return;
  }
  console.write("utworzyc nowy wektor? [T/N]: ");
  bool newVector = false;
  for (;;) {
    int code = console.readKey();
    if (code == kEndOfInput) {
      console.write("\n");
      return;
    }
    char answer = commandKey(code);
    if (answer == 't' || answer == 'n') {
      newVector = answer == 't';
      break;
    }
  }
  console.write("\n");
  int refused = subtract ? table.difference(a, b, newVector) : table.sum(a, b, newVector);
  if (refused != 0) {
    console.write("Blad danych! (Wektory nie istnieja)\n");
    return;
  }
  writeListing(console, table);
}

void dotProductDialog(Console& console, wiktor& table, char key) {
  writeHeading(console, key, "] Iloczyn skalarny wektorow");
  if (!listFirst(console, table)) {
    return;
  }
  console.write("\nPodaj pierwszy czynnik : ");
  int a = 0;
  if (!readValue(console, a)) {
    return;
  }
  console.write("Podaj drugi czynnik [" + decimal(a) + "]*?? : ");
  int b = 0;
  if (!readValue(console, b)) {
    return;
  }
  console.write("\n");
  int product = table.dot(a, b);
  console.write("Iloczyn skalarny wynosi : " + decimal(product));
}

void randomVectorsDialog(Console& console, wiktor& table, char key, TimeSource now,
                         MemoryCeiling memory) {
  writeHeading(console, key, "] Utwoz losowo wektory");
  int count = 0;
  int minimum = 0;
  int maximum = 0;
  console.write("\nIle wektorow chcesz utworzyc? : ");
  if (!readValue(console, count)) {
    return;
  }
  console.write("Minimalny Rozmiar : ");
  if (!readValue(console, minimum)) {
    return;
  }
  console.write("Maksymalny rozmiar : ");
  if (!readValue(console, maximum)) {
    return;
  }
  if (minimum > maximum || minimum < 0) {
    console.write("Blad danych! (ujemny wspolczynnik)");
    return;
  }
  if (count > 0 && !fitsInMemory(table, count, minimum, maximum, memory())) {
    console.write("Blad danych! (za malo pamieci)");
    return;
  }
  // The platform's generator, seeded with the second: two uses within the
  // same second and with the same answers give the same lengths. They are
  // drawn in the order in which one add per vector would take them, and the
  // table then grows by all of them in one rebuild.
  std::srand(static_cast<unsigned>(now()));  // NOLINT(cert-msc32-c,cert-msc51-cpp)
  const int span = maximum - minimum;
  std::vector<int32_t> lengths(static_cast<std::size_t>(std::max(count, 0)));
  for (int32_t& length : lengths) {
    length =
        span != 0 ? minimum + std::rand() % span : minimum;  // NOLINT(cert-msc30-c,cert-msc50-cpp)
  }
  table.addMany(lengths);
  writeListing(console, table);
}
