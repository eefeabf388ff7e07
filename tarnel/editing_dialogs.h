// The dialogs that change the table: add, clear, remove, change one element,
// change every element and change a vector's length. Each one starts below
// the frame the command loop has written: the heading, and for all but the
// add dialog the listing of a table that has vectors.
#pragma once

#include "console.h"
#include "rebuild_budget.h"
#include "wiktor.h"

// Longest vector the add dialog creates.
inline constexpr int kMaxAddedLength = 14;

void addVectorDialog(Console& console, wiktor& table);
void clearVectorDialog(Console& console, wiktor& table);
void removeVectorDialog(Console& console, wiktor& table);
void changeElementDialog(Console& console, wiktor& table);
void changeAllDialog(Console& console, wiktor& table);
// Refuses, with its error line and before it allocates, a length whose
// rebuild would not fit in memory.
void resizeDialog(Console& console, wiktor& table, MemoryBudget& memory);
