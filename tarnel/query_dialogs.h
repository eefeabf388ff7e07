// The dialogs that query the table, compute with its vectors and create
// vectors of random length.
#pragma once

#include <ctime>

#include "console.h"
#include "memory_ceiling.h"
#include "wiktor.h"

// Seconds of calendar time that seed the random dialog's generator.
using TimeSource = std::time_t (*)();

void lengthQueryDialog(Console& console, const wiktor& table, char key);
// Throws the plain int 1 when the vector or the element does not exist.
void elementQueryDialog(Console& console, const wiktor& table, char key);
void scaleDialog(Console& console, wiktor& table, char key);
// The sum (subtract false) and the difference (subtract true) dialogs.
void sumOrDifferenceDialog(Console& console, wiktor& table, char key, bool subtract);
// Throws the plain int 1 (from dot) when a vector does not exist or the
// lengths differ.
void dotProductDialog(Console& console, wiktor& table, char key);
// Refuses, before it allocates, a request whose worst case would not fit
// under memory().
void randomVectorsDialog(Console& console, wiktor& table, char key, TimeSource now,
                         MemoryCeiling memory);
