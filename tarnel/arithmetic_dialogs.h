// The dialogs that compute with the table's vectors: multiplication by an
// integer, sum, difference and scalar product. Each one starts below the
// frame the command loop has written: the heading and the listing of a table
// that has vectors.
#pragma once

#include "console.h"
#include "wiktor.h"

void scaleDialog(Console& console, wiktor& table);
void sumDialog(Console& console, wiktor& table);
void differenceDialog(Console& console, wiktor& table);
// Throws the plain int 1 (from dot) when a vector does not exist or the
// lengths differ.
void dotProductDialog(Console& console, const wiktor& table);
