#include "command_loop.h"

#include <algorithm>
#include <array>
#include <new>
#include <string>
#include <string_view>

#include "arithmetic_dialogs.h"
#include "dialog_frame.h"
#include "editing_dialogs.h"
#include "key_codes.h"
#include "query_dialogs.h"
#include "random_dialog.h"
#include "rebuild_budget.h"
#include "version.h"

namespace {

constexpr char kProgramTitle[20] = "Orvenda";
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

// "1.1": the version as the banner and the help screen write it.
std::string versionText() {
  return std::to_string(kMajorVersion) + "." + std::to_string(kMinorVersion);
}

bool isExitKey(char key) {
  return key == kEscape || key == 'q' || key == 'x';
}

void unassignedKeyCommand(Console& console) {
  console.write("\nWybor niepoprawny, badz funkcja nie zostala zaimplementowana!\n");
}

// What the commands get besides the console and the table: the calendar
// time that seeds the random dialog, and the memory rebuilds may count on.
struct CommandContext {
  TimeSource now;
  MemoryBudget memory;
};

// A command's dialog; the key table runs every dialog through this one
// signature, and each entry hands its dialog only what it acts on.
using Dialog = void (*)(Console& console, wiktor& table, CommandContext& context);

template <auto dialog>
void onTable(Console& console, wiktor& table, CommandContext& /*context*/) {
  dialog(console, table);
}

void help(Console& console, wiktor& /*table*/, CommandContext& /*context*/) {
  // Its heading names "?" also for the "/" key.
  console.clearScreen();
  static const std::string screen =
      "[?] Pomoc & Info\n\n"
      "Program Wykonali: \n\n"
      "Zespol Orvenda - tarnel, menedzer tablicy wektorow\n"
      "Bledy i uwagi: zespol Orvenda, wersja " +
      versionText() + "\n";
  console.write(screen);
}

void randomVectors(Console& console, wiktor& table, CommandContext& context) {
  randomVectorsDialog(console, table, context.now, context.memory);
}

void resizeVector(Console& console, wiktor& table, CommandContext& context) {
  resizeDialog(console, table, context.memory);
}

// What the loop writes before a command's dialog runs.
enum class Frame {
  none,               // the dialog writes its whole screen
  heading,            // the screen cleared, "[" + key + title and an empty line
  headingAndListing,  // then the listing; an empty table ends the command there
};

struct Command {
  char key;
  Frame frame;
  std::string_view title;  // written after "[" and the key
  Dialog dialog;           // nullptr: the frame is the whole command
  // Written when the dialog throws the plain int 1; empty for the dialogs
  // that never throw it.
  std::string_view intErrorLine;
};

// Every key but the exit keys, lower-cased; any key not found here is
// unassigned. 0xF3 is the letter o with acute in Windows-1250.
constexpr std::array kCommands{
    Command{'w', Frame::headingAndListing, "] Wyswietl biezace wektory", nullptr, ""},
    Command{'+', Frame::headingAndListing, "] ", nullptr, ""},
    Command{'?', Frame::none, "", help, ""},
    Command{'/', Frame::none, "", help, ""},
    Command{'1', Frame::heading, "] Dodaj Wektor", onTable<addVectorDialog>, ""},
    Command{'c', Frame::headingAndListing, "] Wyczysc Wektor", onTable<clearVectorDialog>, ""},
    Command{'u', Frame::headingAndListing, "] Usun Wektor", onTable<removeVectorDialog>, ""},
    Command{'e', Frame::headingAndListing, "] Wpisz Element", onTable<changeElementDialog>, ""},
    Command{'z', Frame::headingAndListing, "] Wpisz Caly", onTable<changeAllDialog>, ""},
    Command{'r', Frame::headingAndListing, "] Zmien Rozmiar", resizeVector, ""},
    Command{'s', Frame::headingAndListing, "] Rozmiar wektora", onTable<lengthQueryDialog>, ""},
    Command{'d', Frame::headingAndListing, "] Zwroc Element", onTable<elementQueryDialog>,
            "Blad danych! (Wektor lub element nie istnieje)\n"},
    Command{'p', Frame::headingAndListing, "] Pomnoz wektor przez skalar", onTable<scaleDialog>,
            ""},
    Command{'a', Frame::headingAndListing, "] Suma wektor\xF3w", onTable<sumDialog>, ""},
    Command{'o', Frame::headingAndListing, "] Roznica wektor\xF3w", onTable<differenceDialog>, ""},
    Command{'i', Frame::headingAndListing, "] Iloczyn skalarny wektorow", onTable<dotProductDialog>,
            "Blad Danych! (Wektory nie istnieja, lub maja rozne wymiary)"},
    Command{'l', Frame::heading, "] Utwoz losowo wektory", randomVectors, ""},
};

const Command* findCommand(char key) {
  const auto* found = std::find_if(kCommands.begin(), kCommands.end(),
                                   [key](const Command& command) { return command.key == key; });
  return found == kCommands.end() ? nullptr : found;
}

// Writes the command's frame; false when an empty table ends the command.
bool writeFrame(Console& console, const wiktor& table, const Command& command) {
  if (command.frame == Frame::none) {
    return true;
  }
  writeHeading(console, command.key, command.title);
  return command.frame == Frame::heading || writeListing(console, table);
}

void runDialog(Console& console, wiktor& table, const Command& command, CommandContext& context) {
  if (command.intErrorLine.empty()) {
    command.dialog(console, table, context);
    return;
  }
  // The element query reports a missing vector or element, and dot missing
  // vectors or unequal lengths, by throwing the plain int 1.
  try {
    command.dialog(console, table, context);
  } catch (int) {
    console.write(command.intErrorLine);
  }
}

// Runs the command of one key, without its pause; returns true for the exit
// command.
bool dispatchCommand(Console& console, wiktor& table, char key, CommandContext& context) {
  if (isExitKey(key)) {
    console.write("EXIT");
    return true;
  }
  const Command* command = findCommand(key);
  if (command == nullptr) {
    unassignedKeyCommand(console);
  } else if (writeFrame(console, table, *command) && command->dialog != nullptr) {
    runDialog(console, table, *command, context);
  }
  return false;
}

// Runs the command of one key and its pause; returns true for the exit
// command. A command that runs out of memory has left the table as it was:
// it is reported on a line of its own and the session goes on.
bool runCommand(Console& console, wiktor& table, char key, CommandContext& context) {
  try {
    if (dispatchCommand(console, table, key, context)) {
      return true;
    }
  } catch (const std::bad_alloc&) {
    console.flush();  // empties the screen buffer, so the report needs no new memory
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
  static const std::string screen =
      std::string(kProgramTitle) + " v." + versionText() + kBannerNotice + "\n\n" + kMenuLines;
  console.clearScreen();
  console.write(screen);
  return console.readKey();
}

int runTarnel(Console& console, TimeSource now, MemoryCeiling memory) {
  wiktor table;
  return runTarnel(console, table, now, memory);
}

int runTarnel(Console& console, wiktor& table, TimeSource now, MemoryCeiling memory) {
  CommandContext context{.now = now, .memory = MemoryBudget(memory)};
  bool exitRequested = false;
  while (!exitRequested) {
    const int code = menu(console);
    // With no key left to read, the end of input works as the exit key.
    const char key = code == kEndOfInput ? 'q' : lowerCaseKey(code);
    exitRequested = runCommand(console, table, key, context);
  }
  console.flush();
  return 0;
}
