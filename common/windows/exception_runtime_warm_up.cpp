#include "exception_runtime_warm_up.h"

#include <new>

void warmUpExceptionRuntime() {
  // The same throw and catch a failed allocation takes later: what it sets
  // up once (the thread's exception globals, the storage behind them) stays,
  // and the exception object itself is the one thing a later throw
  // allocates, from the heap or else from the runtime's emergency pool,
  // which is reserved when the program starts.
  try {
    throw std::bad_alloc();
  } catch (const std::bad_alloc&) {  // NOLINT(bugprone-empty-catch)
  }
}
