// The pieces every command screen of tarnel is built from: the heading, the
// listing that doubles as the empty-table test, number prompts and the pause.
#pragma once

#include <string>
#include <string_view>

#include "console.h"
#include "wiktor.h"

// Lower-cases a key code the way the menu compares keys: the low 8 bits as a
// character, A-Z mapped to a-z, every other code unchanged.
char commandKey(int code);

// Clears the screen and writes "[" + key + title, then an empty line.
void writeHeading(Console& console, char key, std::string_view title);

// Writes the table's listing (or its empty-table line).
void writeListing(Console& console, const wiktor& table);

// Writes the listing; false when the table has no vectors, so the dialog
// must stop and go to its pause.
bool listFirst(Console& console, const wiktor& table);

// Reads one number for a dialog. False when none was read: the dialog must
// then act on nothing and end. A text that is no int is reported here.
bool readValue(Console& console, int& value);

// Waits for one key and throws it away.
void pause(Console& console);

std::string decimal(int value);

// The length of vector v, or 0 when there is no such vector: the length
// query and the change-all dialog treat both alike.
int lengthOrZero(const wiktor& table, int v);
