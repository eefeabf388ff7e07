/*
 * Takes one list through empty, unsorted and sorted states, then inserts into it in order; the
 * console is used for both the listings and the pauses.
 */
#include "demo.h"

#include <string>

#include "list.h"

namespace {

void writeList(Console& console, const list& strings) {
  std::string line;
  strings.print(line);
  console.write(line);
}

// The key only ends the pause; its code (or end of input) does not matter.
void pause(Console& console) {
  static_cast<void>(console.readKey());
}

void insertWithLabel(Console& console, list& strings, const char* label, const char* text) {
  console.write(std::string(label) + "\n\n");
  strings.insertSorted(text);
  writeList(console, strings);
}

}  // namespace

void runListDemo(Console& console) {
  console.clearScreen();
  list strings;
  writeList(console, strings);
  pause(console);

  // Each addFront becomes the new head, so this lists as cabacki, aabacki, babacki, wbacki,
  // qbacki.
  strings.addFront("babacki");
  strings.addFront("aabacki");
  strings.addFront("cabacki");
  strings.addBack("wbacki");
  strings.addBack("qbacki");
  writeList(console, strings);
  pause(console);

  console.write("sort\n");
  // Must come before the insertions: insertSorted stops at the first larger string, which gives
  // the right place only in an ascending list.
  strings.sort();
  writeList(console, strings);
  // Goes before aabacki and becomes the head, as its third letter a sorts below b.
  insertWithLabel(console, strings, "porzadek - pocz", "aaaaabacki");
  insertWithLabel(console, strings, "porzadek - pocz1", "aaadacki");
  insertWithLabel(console, strings, "porzadek - srodek", "padacka");
  insertWithLabel(console, strings, "porzadek - koniec", "zbedacki");
  console.write("\n");
  writeList(console, strings);
  pause(console);
}
