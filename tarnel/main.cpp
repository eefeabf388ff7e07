// tarnel: an interactive manager of a table of integer vectors.
#include "command_loop.h"
#include "standard_console.h"

int main() {
  return runOnStandardConsole("tarnel", [](Console& console) { return runTarnel(console); });
}
