// The pieces every command screen of tarnel is built from: the heading, the
// listing that doubles as the empty-table test, prompts that show numbers,
// number questions and the pause.
#pragma once

#include <optional>
#include <string_view>

#include "console.h"
#include "wiktor.h"

// Lower-cases a key code the way the menu compares keys: the low 8 bits as a
// character, A-Z mapped to a-z, every other code unchanged.
char lowerCaseKey(int code);

// Clears the screen and writes "[" + key + title, then an empty line.
void writeHeading(Console& console, char key, std::string_view title);

// Writes the table's listing (or its empty-table line). False for a table
// without vectors: a command that lists the table first ends there.
bool writeListing(Console& console, const wiktor& table);

// Writes value in decimal, without building a string.
void writeNumber(Console& console, int value);

inline void writePiece(Console& console, std::string_view text) {
  console.write(text);
}
inline void writePiece(Console& console, int value) {
  writeNumber(console, value);
}

// Writes texts and numbers one after the other, with no separator.
template <typename... Pieces>
void writePieces(Console& console, const Pieces&... pieces) {
  (writePiece(console, pieces), ...);
}

// Reads one number for a dialog. Empty when none was read: the dialog must
// then act on nothing and end. A text that is no int is reported here.
std::optional<int> readValue(Console& console);

// Writes the prompt, made of texts and numbers, and reads one number as
// readValue does.
template <typename... Pieces>
std::optional<int> ask(Console& console, const Pieces&... prompt) {
  writePieces(console, prompt...);
  return readValue(console);
}

// Waits for one key and throws it away.
void pause(Console& console);

// The length of vector v, or 0 when there is no such vector: the length
// query and the change-all dialog treat both alike.
int lengthOrZero(const wiktor& table, int v);
