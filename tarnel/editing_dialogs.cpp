#include "editing_dialogs.h"

#include "dialog_frame.h"

void addVectorDialog(Console& console, wiktor& table, char key) {
  writeHeading(console, key, "] Dodaj Wektor");
  int length = 0;
  for (;;) {
    console.write("Podaj dlugosc wektora : ");
    if (!readValue(console, length)) {
      return;
    }
    if (length >= 1 && length <= kMaxAddedLength) {
      break;
    }
    console.write("Blad danych! (za duzy wektor)\n");
  }
  console.write("\n");
  table.add(length);
  writeListing(console, table);
}

void clearVectorDialog(Console& console, wiktor& table, char key) {
  writeHeading(console, key, "] Wyczysc Wektor");
  if (!listFirst(console, table)) {
    return;
  }
  console.write("\nKtory wektor chcesz wyczyscic : ");
  int v = 0;
  if (!readValue(console, v)) {
    return;
  }
  console.write("\n");
  if (table.clear(v) != 0) {
    console.write("Blad danych! (Wektor nie istnieje)\n");
  }
  writeListing(console, table);
}

void removeVectorDialog(Console& console, wiktor& table, char key) {
  writeHeading(console, key, "] Usun Wektor");
  if (!listFirst(console, table)) {
    return;
  }
  console.write("\nKtory wektor chcesz usunac : ");
  int v = 0;
  if (!readValue(console, v)) {
    return;
  }
  console.write("\n");
  if (table.remove(v) != 0) {
    console.write("Blad danych! (Wektor nie istnieje)\n");
    return;
  }
  writeListing(console, table);
}

void changeElementDialog(Console& console, wiktor& table, char key) {
  writeHeading(console, key, "] Wpisz Element");
  if (!listFirst(console, table)) {
    return;
  }
  int v = 0;
  int i = 0;
  int x = 0;
  console.write("\nElement ktorego wektora chcesz zmienic : ");
  if (!readValue(console, v)) {
    return;
  }
  console.write("Ktory element " + decimal(v) + " wektora chcesz zmienic : ");
  if (!readValue(console, i)) {
    return;
  }
  console.write("Podaj nowa wartosc " + decimal(i) + " elementu " + decimal(v) + " wektora : ");
  if (!readValue(console, x)) {
    return;
  }
  if (!isVectorNumber(table, v) || i < 0 || i >= table.sizes[v]) {
    console.write("\nBlad danych! (Wektor lub element nie istnieje)");
    return;
  }
  table.data[v][i] = x;
  console.write("\nWartosc zostala zmieniona!\n\n");
  writeListing(console, table);
}

void changeAllDialog(Console& console, wiktor& table, char key) {
  writeHeading(console, key, "] Wpisz Caly");
  if (!listFirst(console, table)) {
    return;
  }
  console.write("\nElementy ktorego wektora chcesz zmienic : ");
  int v = 0;
  if (!readValue(console, v)) {
    return;
  }
  int length = lengthOrZero(table, v);
  if (length == 0) {
    console.write("\nBlad danych! (Wektor nie istnieje)");
    return;
  }
  for (int i = 0; i < length; ++i) {
    console.write("Podaj nowa wartosc " + decimal(i) + " elementu " + decimal(v) + " wektora :");
    int x = 0;
    if (!readValue(console, x)) {
      return;  // the values stored so far stay
    }
    table.data[v][i] = x;
  }
  console.write("\nWartosci zostaly zmienione!\n\n");
  writeListing(console, table);
}

void resizeDialog(Console& console, wiktor& table, char key) {
  writeHeading(console, key, "] Zmien Rozmiar");
  if (!listFirst(console, table)) {
    return;
  }
  console.write("\nRozmiar ktorego wektora chcesz zmienic : ");
  int v = 0;
  if (!readValue(console, v)) {
    return;
  }
  console.write("Podaj nowy rozmiar " + decimal(v) + " wektora : ");
  int length = 0;
  if (!readValue(console, length)) {
    return;
  }
  console.write("\n");
  if (table.resize(v, length) != 0) {
    console.write("\nBlad danych! (Wektor nie istnieje, lub za duza dlugosc)");
    return;
  }
  writeListing(console, table);
}
