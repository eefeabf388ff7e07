#include "command_loop.h"

#include <new>
#include <string>

#include "dialog_frame.h"
#include "editing_dialogs.h"
#include "wiktor.h"

namespace {

constexpr char kProgramTitle[20] = "Orvenda";
constexpr int kMajorVersion = 1;
constexpr int kMinorVersion = 1;
constexpr char kBannerNotice[] = " - tablica wektorow calkowitych";

constexpr char kMenuLines[] =
    "w - Wyswietl biezace wektory\n"
    "1 - Dodaj wektor\n"
    "c - Wyczysc wektor\n"
    "u - Usun wektor\n"
    "e - Zmien Element\n"
    "z - Zmien caly\n"
    "r - Zmien Rozmiar\n"
    "s - Podaj Rozmiar\n"
    "d - Zwroc element\n"
    "a - Suma Wektorow\n"
    "o - Roznica wektorow\n"
    "p - Pomnoz przez skalar\n"
    "i - Pomnoz wektory skalarnie\n"
    "l - Utwoz losowo wektory\n"
    "? - Pomoc & Info\n"
    "X - Wyjdz z programu\n";

constexpr char kEscapeKey = 27;

void showAllCommand(Console& console, const wiktor& table, char key, const char* title) {
  writeHeading(console, key, title);
  writeListing(console, table);
}

void helpCommand(Console& console) {
  console.clearScreen();
  console.write(
      "[?] Pomoc & Info\n\n"
      "Program Wykonali: \n\n"
      "Zespol Orvenda - tarnel, menedzer tablicy wektorow\n"
      "Bledy i uwagi: zespol Orvenda, wersja 1.1\n");
}

void unassignedKeyCommand(Console& console) {
  console.write("\nWybor niepoprawny, badz funkcja nie zostala zaimplementowana!\n");
}

// The platform dependencies the commands are given.
struct Platform {
  TimeSource now;
  MemoryCeiling memory;
};

// Runs the command of one key, without its pause; returns true for the exit
// command.
bool dispatchCommand(Console& console, wiktor& table, char key, Platform platform) {
  switch (key) {
    case kEscapeKey:
    case 'q':
    case 'x':
      console.write("EXIT");
      return true;
    case 'w':
      showAllCommand(console, table, key, "] Wyswietl biezace wektory");
      break;
    case '+':
      showAllCommand(console, table, key, "] ");
      break;
    case '?':
    case '/':
      helpCommand(console);
      break;
    case '1':
      addVectorDialog(console, table, key);
      break;
    case 'c':
      clearVectorDialog(console, table, key);
      break;
    case 'u':
      removeVectorDialog(console, table, key);
      break;
    case 'e':
      changeElementDialog(console, table, key);
      break;
    case 'z':
      changeAllDialog(console, table, key);
      break;
    case 'r':
      resizeDialog(console, table, key);
      break;
    case 's':
      lengthQueryDialog(console, table, key);
      break;
    case 'd':
      // The element query reports a missing vector or element by throwing.
      try {
        elementQueryDialog(console, table, key);
      } catch (int) {
        console.write("Blad danych! (Wektor lub element nie istnieje)\n");
      }
      break;
    case 'p':
      scaleDialog(console, table, key);
      break;
    case 'a':
      sumOrDifferenceDialog(console, table, key, /*subtract=*/false);
      break;
    case 'o':
      sumOrDifferenceDialog(console, table, key, /*subtract=*/true);
      break;
    case 'i':
      // dot reports missing vectors or unequal lengths by throwing.
      try {
        dotProductDialog(console, table, key);
      } catch (int) {
        console.write("Blad Danych! (Wektory nie istnieja, lub maja rozne wymiary)");
      }
      break;
    case 'l':
      randomVectorsDialog(console, table, key, platform.now, platform.memory);
      break;
    default:
      unassignedKeyCommand(console);
      break;
  }
  return false;
}

// Runs the command of one key and its pause; returns true for the exit
// command. A command that runs out of memory has left the table as it was:
// it is reported on a line of its own and the session goes on.
bool runCommand(Console& console, wiktor& table, char key, Platform platform) {
  try {
    if (dispatchCommand(console, table, key, platform)) {
      return true;
    }
  } catch (const std::bad_alloc&) {
    console.flush();  // frees the screen buffer, which the report may need
    if (!console.atLineStart()) {
      console.write("\n");
    }
    console.write("Blad danych! (za malo pamieci)\n");
  }
  pause(console);
  return false;
}

}  // namespace

int menu(Console& console) {
  // The banner and the menu never change, so their text is built once.
  static const std::string screen = std::string(kProgramTitle) + " v." + decimal(kMajorVersion) +
                                    "." + decimal(kMinorVersion) + kBannerNotice + "\n\n" +
                                    kMenuLines;
  console.clearScreen();
  console.write(screen);
  return console.readKey();
}

int runTarnel(Console& console, TimeSource now, MemoryCeiling memory) {
  wiktor table;
  return runTarnel(console, table, now, memory);
}

int runTarnel(Console& console, wiktor& table, TimeSource now, MemoryCeiling memory) {
  bool exitRequested = false;
  while (!exitRequested) {
    int code = menu(console);
    // With no key left to read, the end of input works as the exit key.
    char key = code == kEndOfInput ? 'q' : commandKey(code);
    exitRequested = runCommand(console, table, key, {.now = now, .memory = memory});
  }
  console.flush();
  return 0;
}
