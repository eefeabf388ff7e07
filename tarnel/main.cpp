// tarnel: an interactive manager of a table of integer vectors.
#include "command_loop.h"
#include "console_platform.h"

int main() {
  return runOnStandardConsole("tarnel", [](Console& console) { return runTarnel(console); });
}
