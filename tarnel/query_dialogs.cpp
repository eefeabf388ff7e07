#include "query_dialogs.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "dialog_frame.h"

namespace {

// The screen texts are Windows-1250: 0xF3 is the letter o with acute, 0xB3
// the letter l with stroke ("sk\xB3adnik" would read as one long hex escape).
constexpr std::string_view kAddend =
    "sk\xB3"
    "adnik";

long long elementCount(const wiktor& table) {
  long long elements = 0;
  for (int k = 1; k <= table.vectorCount; ++k) {
    elements += table.sizes[k];
  }
  return elements;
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

void randomVectorsDialog(Console& console, wiktor& table, char key, TimeSource now) {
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
  if (count > kMaxRandomVectors ||
      (count > 0 && table.vectorCount + count > kMaxRandomTableVectors)) {
    console.write("Blad danych! (za duzo wektorow)");
    return;
  }
  if (maximum > kMaxRandomLength) {
    console.write("Blad danych! (za duzy rozmiar)");
    return;
  }
  if (count > 0 &&
      elementCount(table) + static_cast<long long>(count) * maximum > kMaxRandomTableElements) {
    console.write("Blad danych! (za duzo elementow)");
    return;
  }
  // The platform's generator, seeded with the second: two uses within the
  // same second and with the same answers give the same lengths.
  std::srand(static_cast<unsigned>(now()));  // NOLINT(cert-msc32-c,cert-msc51-cpp)
  int span = maximum - minimum;
  for (int i = 0; i < count; ++i) {
    int length =
        span != 0 ? minimum + std::rand() % span : minimum;  // NOLINT(cert-msc30-c,cert-msc50-cpp)
    table.add(length);
  }
  writeListing(console, table);
}
