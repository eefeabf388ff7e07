#include "editing_dialogs.h"

#include "dialog_frame.h"
#include "rebuild_budget.h"

void addVectorDialog(Console& console, wiktor& table) {
  for (;;) {
    const std::optional<int> length = ask(console, "Podaj dlugosc wektora : ");
    if (!length) {
      return;
    }
    if (*length >= 1 && *length <= kMaxAddedLength) {
      console.write("\n");
      table.add(*length);
      writeListing(console, table);
      return;
    }
    console.write("Blad danych! (za duzy wektor)\n");
  }
}

void clearVectorDialog(Console& console, wiktor& table) {
  const std::optional<int> v = ask(console, "\nKtory wektor chcesz wyczyscic : ");
  if (!v) {
    return;
  }
  console.write("\n");
  if (table.clear(*v) != 0) {
    console.write("Blad danych! (Wektor nie istnieje)\n");
  }
  writeListing(console, table);
}

void removeVectorDialog(Console& console, wiktor& table) {
  const std::optional<int> v = ask(console, "\nKtory wektor chcesz usunac : ");
  if (!v) {
    return;
  }
  console.write("\n");
  if (table.remove(*v) != 0) {
    console.write("Blad danych! (Wektor nie istnieje)\n");
    return;
  }
  writeListing(console, table);
}

void changeElementDialog(Console& console, wiktor& table) {
  const std::optional<int> v = ask(console, "\nElement ktorego wektora chcesz zmienic : ");
  if (!v) {
    return;
  }
  const std::optional<int> i = ask(console, "Ktory element ", *v, " wektora chcesz zmienic : ");
  if (!i) {
    return;
  }
  const std::optional<int> x =
      ask(console, "Podaj nowa wartosc ", *i, " elementu ", *v, " wektora : ");
  if (!x) {
    return;
  }
  if (!isVectorNumber(table, *v) || *i < 0 || *i >= table.sizes[*v]) {
    console.write("\nBlad danych! (Wektor lub element nie istnieje)");
    return;
  }
  table.data[*v][*i] = *x;
  console.write("\nWartosc zostala zmieniona!\n\n");
  writeListing(console, table);
}

void changeAllDialog(Console& console, wiktor& table) {
  const std::optional<int> v = ask(console, "\nElementy ktorego wektora chcesz zmienic : ");
  if (!v) {
    return;
  }
  const int length = lengthOrZero(table, *v);
  if (length == 0) {
    console.write("\nBlad danych! (Wektor nie istnieje)");
    return;
  }
  for (int i = 0; i < length; ++i) {
    const std::optional<int> x =
        ask(console, "Podaj nowa wartosc ", i, " elementu ", *v, " wektora :");
    if (!x) {
      return;  // the values stored so far stay
    }
    table.data[*v][i] = *x;
  }
  console.write("\nWartosci zostaly zmienione!\n\n");
  writeListing(console, table);
}

namespace {

// Whether vector v can take the new length within memory; a request the
// table refuses anyway (no such vector, a negative length) is left to it.
// A vector that does not grow is never refused: the table it leaves holds
// less than before, even when memory has become too tight for the table as
// it is, and a copy that fails on the way leaves the table as it was.
bool resizeFits(const wiktor& table, int v, int length, MemoryBudget& memory) {
  if (!isVectorNumber(table, v) || length < 0 || length <= table.sizes[v]) {
    return true;
  }
  TableSize after = currentSize(table);
  after.elements = after.elements - static_cast<std::uint64_t>(table.sizes[v]) +
                   static_cast<std::uint64_t>(length);
  return rebuildFits(table, after, 0, memory);
}

}  // namespace

void resizeDialog(Console& console, wiktor& table, MemoryBudget& memory) {
  const std::optional<int> v = ask(console, "\nRozmiar ktorego wektora chcesz zmienic : ");
  if (!v) {
    return;
  }
  const std::optional<int> length = ask(console, "Podaj nowy rozmiar ", *v, " wektora : ");
  if (!length) {
    return;
  }
  console.write("\n");
  if (!resizeFits(table, *v, *length, memory) || table.resize(*v, *length) != 0) {
    console.write("\nBlad danych! (Wektor nie istnieje, lub za duza dlugosc)");
    return;
  }
  writeListing(console, table);
}
