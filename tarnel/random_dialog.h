// The dialog that creates vectors of random length. It starts below the
// heading the command loop has written; it does not list the table first.
#pragma once

#include "console.h"
#include "platform.h"
#include "rebuild_budget.h"
#include "wiktor.h"

// Refuses, before it allocates, a request whose worst case would not fit in
// memory.
void randomVectorsDialog(Console& console, wiktor& table, TimeSource now, MemoryBudget& memory);
