// The dialogs that change the table: add, clear, remove, change one element,
// change every element and change a vector's length.
#pragma once

#include "console.h"
#include "wiktor.h"

// Longest vector the add dialog creates.
inline constexpr int kMaxAddedLength = 14;

void addVectorDialog(Console& console, wiktor& table, char key);
void clearVectorDialog(Console& console, wiktor& table, char key);
void removeVectorDialog(Console& console, wiktor& table, char key);
void changeElementDialog(Console& console, wiktor& table, char key);
void changeAllDialog(Console& console, wiktor& table, char key);
void resizeDialog(Console& console, wiktor& table, char key);
