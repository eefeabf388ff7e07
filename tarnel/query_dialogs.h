// The dialogs that query the table, compute with its vectors and create
// vectors of random length.
#pragma once

#include <ctime>

#include "console.h"
#include "wiktor.h"

// Limits of the random dialog. Every add rebuilds the whole table, so one use
// costs about count times the table's size: with at most 500 new vectors of
// length at most 1000, and a table the dialog grows to at most 5000 vectors
// and 500,000 elements, one use stays well under a second and a few MiB.
// Larger requests are refused before anything is created.
inline constexpr int kMaxRandomVectors = 500;
inline constexpr int kMaxRandomLength = 1000;
inline constexpr int kMaxRandomTableVectors = 5000;
inline constexpr long long kMaxRandomTableElements = 500'000;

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
void randomVectorsDialog(Console& console, wiktor& table, char key, TimeSource now);
