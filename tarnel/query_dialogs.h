// The dialogs that look up a vector's length and one element. Each one
// starts below the frame the command loop has written: the heading and the
// listing of a table that has vectors.
#pragma once

#include "console.h"
#include "wiktor.h"

void lengthQueryDialog(Console& console, const wiktor& table);
// Throws the plain int 1 when the vector or the element does not exist.
void elementQueryDialog(Console& console, const wiktor& table);
