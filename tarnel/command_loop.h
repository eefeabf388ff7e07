// tarnel's menu and command loop.
#pragma once

#include "console.h"
#include "platform.h"
#include "wiktor.h"

// Clears the screen, writes the banner and the menu, and returns the code of
// one key (not lower-cased), or kEndOfInput.
int menu(Console& console);

// Runs the whole program on console with a new, empty table until an exit
// key (or the end of input at the menu). Returns the exit status, 0: a
// command that runs out of memory is reported and the session goes on.
int runTarnel(Console& console, TimeSource now = calendarTime,
              MemoryCeiling memory = platformMemoryCeiling);

// The same loop on a table the caller owns, so that tests and the fuzzer can
// inspect the table afterwards.
int runTarnel(Console& console, wiktor& table, TimeSource now = calendarTime,
              MemoryCeiling memory = platformMemoryCeiling);
