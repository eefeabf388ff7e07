// A program run by the web console layer that says whether, when it starts,
// the layer holds the out-of-memory reserve and has installed the new
// handler that spends it: a std::bad_alloc thrown with the heap full must
// find it from the first failure on.
#include <new>

#include "console.h"
#include "console_platform.h"
#include "out_of_memory_reserve.h"

int main() {
  return runOnStandardConsole("reserve_probe", [](Console& console) {
    const bool ready = outOfMemoryReserveHeld() && std::get_new_handler() != nullptr;
    console.write(ready ? "reserve held\n" : "no reserve\n");
    return 0;
  });
}
