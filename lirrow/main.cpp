/*
 * Runs the list demonstration on the standard console, with status 0 on completion.
 */
#include "console_platform.h"
#include "demo.h"

int main() {
  return runOnStandardConsole("lirrow", [](Console& console) {
    runListDemo(console);
    return 0;
  });
}
