/*
 * Each dialog prompts, gives up silently when ask returns nothing, and only reads the table; bad
 * input gets a message or a thrown int.
 */
#include "query_dialogs.h"

#include "dialog_frame.h"

void lengthQueryDialog(Console& console, const wiktor& table) {
  const std::optional<int> v = ask(console, "\nRozmiar ktorego wektora : ");
  if (!v) {
    return;
  }
  console.write("\n");
  const int length = lengthOrZero(table, *v);
  if (length == 0) {
    console.write("Blad danych! (Wektor nie istnieje)\n");
    return;
  }
  writePieces(console, "Rozmiar wektora ", *v, " wynosi : ", length, "\n");
}

void elementQueryDialog(Console& console, const wiktor& table) {
  const std::optional<int> v = ask(console, "\nElement ktorego wektora chcesz dostac : ");
  if (!v) {
    return;
  }
  const std::optional<int> e = ask(console, "Wartosc ktorego elementu ", *v, " wektora : ");
  if (!e) {
    return;
  }
  console.write("\n");
  // The vector number is tested first because it indexes sizes. With length 3, elements 0 to 2
  // pass, while 3 is the unwritten spare and throws.
  if (!isVectorNumber(table, *v) || *e < 0 || *e >= table.sizes[*v]) {
    throw 1;  // NOLINT(hicpp-exception-baseclass): the command loop catches this int
  }
  writePieces(console, *e, " element ", *v, " wektora ma wartosc : ", table.data[*v][*e], "\n");
}
