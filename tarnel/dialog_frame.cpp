#include "dialog_frame.h"

char commandKey(int code) {
  auto low = static_cast<unsigned char>(static_cast<unsigned>(code) & 0xffU);
  if (low >= 'A' && low <= 'Z') {
    low = static_cast<unsigned char>(low - 'A' + 'a');
  }
  return static_cast<char>(low);
}

void writeHeading(Console& console, char key, std::string_view title) {
  console.clearScreen();
  console.write("[");
  console.write(std::string_view(&key, 1));
  console.write(title);
  console.write("\n\n");
}

void writeListing(Console& console, const wiktor& table) {
  // The result is not needed: the empty-table line is the whole listing.
  static_cast<void>(table.show([&console](std::string_view piece) { console.write(piece); }));
}

bool listFirst(Console& console, const wiktor& table) {
  return table.show([&console](std::string_view piece) { console.write(piece); }) == 0;
}

bool readValue(Console& console, int& value) {
  switch (console.readNumber(value)) {
    case NumberRead::ok:
      return true;
    case NumberRead::notANumber:
      console.write("\nBlad danych! (to nie jest liczba)\n");
      return false;
    case NumberRead::endOfInput:
      // Nothing was typed to end the prompt's line; end it here.
      console.write("\n");
      return false;
  }
  return false;
}

void pause(Console& console) {
  console.readKey();
}

std::string decimal(int value) {
  return std::to_string(value);
}

int lengthOrZero(const wiktor& table, int v) {
  return isVectorNumber(table, v) ? table.sizes[v] : 0;
}
