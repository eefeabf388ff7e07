#include "demo.h"
#include "standard_console.h"

int main() {
  return runOnStandardConsole("lirrow", [](Console& console) {
    runListDemo(console);
    return 0;
  });
}
